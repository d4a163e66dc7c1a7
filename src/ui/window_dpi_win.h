// The settings window at the dpi of the screen it stands on: that dpi, the
// window's frame around the client area the layout asks for, its place on
// the screen, and the program's icons drawn for the dpi's sizes. Each screen
// has a dpi of its own since Windows 10; before that, and wherever the
// per-screen functions are missing, the whole desktop has the one system dpi.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

namespace tastwerk {

int WindowDpi(HWND window);

// Sizes `window` so that its client area is `width` x `height` pixels at
// `dpi`; its top left corner stays where it is.
void SizeClientArea(HWND window, int width, int height, int dpi);

// Puts `window` in the middle of the screen's work area, the taskbar left out.
void CentreOnWorkArea(HWND window);

// The program's icon in a window's caption and in the task switcher, drawn
// for a dpi's sizes rather than scaled up from small ones.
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
