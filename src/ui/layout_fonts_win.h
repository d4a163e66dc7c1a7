// The settings window's three fonts at one dpi (normal, large, bold), in MS
// Sans Serif where it has the size and in a scalable stand-in where not; and
// what the system really draws in a font: its face, its measures, the width
// of a text.
#pragma once

#include "ui/layout.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <string>
#include <string_view>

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

// Gives `measure` the device context of `window` (the screen's for none)
// with `font` selected into it, and returns what it measured there. Text is
// measured in the context it is drawn in, so that the measure is the one the
// system draws to.
template <typename Measure>
auto MeasureInFont(HWND window, HFONT font, Measure measure) {
  const WindowDc dc(window);
  const HGDIOBJ old = ::SelectObject(dc.get(), font);
  auto measured = measure(dc.get());
  ::SelectObject(dc.get(), old);
  return measured;
}

// The width in pixels of `text` on one line in `font`, as `window` draws it.
int TextWidth(HWND window, HFONT font, std::wstring_view text);

// Whether `text`, wrapped at words as a label wraps it, fits the client
// area of `label`, measured in the label's own font.
bool FitsItsLines(HWND label, std::wstring_view text);

}  // namespace tastwerk
