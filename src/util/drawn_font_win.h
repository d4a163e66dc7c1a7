// What the system really draws for a font: the face it picked (a stand-in
// where the face asked for is missing, or lacks the size) and its measures.
#pragma once

#include "util/windows_win.h"

#include <string>

namespace tastwerk {

struct DrawnFont {
  std::wstring face;
  int em = 0;    // character height in pixels, without the internal leading
  int line = 0;  // line height in pixels
  int weight = 0;
  bool scalable = false;  // TrueType or vector: drawn at any size
};

DrawnFont DrawnFontOf(HFONT font);

}  // namespace tastwerk
