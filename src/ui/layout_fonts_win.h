// The settings window's three fonts at one dpi (normal, large, bold), in MS
// Sans Serif where it has the size and in a scalable stand-in where not; and
// what the system really draws for a font.
#pragma once

#include "ui/layout.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <string>

namespace tastwerk {

class LayoutFonts {
 public:
  LayoutFonts() = default;
  static LayoutFonts ForDpi(int dpi);

  HFONT For(FontStyle style) const;

 private:
  UniqueFont normal_, large_, bold_;
};

// What the system draws for a font: the face it picked (a stand-in where the
// face asked for is missing, or lacks the size) and its measures.
struct DrawnFont {
  std::wstring face;
  int em = 0;    // character height in pixels, without the internal leading
  int line = 0;  // line height in pixels
  int weight = 0;
  bool scalable = false;  // TrueType or vector: drawn at any size
};

DrawnFont DrawnFontOf(HFONT font);

}  // namespace tastwerk
