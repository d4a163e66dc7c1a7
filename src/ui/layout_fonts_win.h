// The settings window's three fonts at one dpi (normal, large, bold), in MS
// Sans Serif where it has the size and in a scalable stand-in where not.
#pragma once

#include "ui/layout.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

namespace tastwerk {

class LayoutFonts {
 public:
  LayoutFonts() = default;
  static LayoutFonts ForDpi(int dpi);

  HFONT For(FontStyle style) const;

 private:
  UniqueFont normal_, large_, bold_;
};

}  // namespace tastwerk
