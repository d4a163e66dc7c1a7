// The program's icon in a window's caption and in the task switcher, drawn
// for a dpi's sizes rather than scaled up from small ones.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

namespace tastwerk {

class WindowIcons {
 public:
  // Loads both sizes for `dpi` and gives them to `window`. Should either
  // fail to load, the window keeps the icons it has.
  void Apply(HWND window, HINSTANCE instance, int dpi);

 private:
  // The window only borrows them: they live as long as it shows them.
  UniqueIcon big_, small_;
};

}  // namespace tastwerk
