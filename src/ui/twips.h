// Twips (1440 to the inch) to pixels at a screen's dpi: the window is laid
// out in twips, as in a form designer, and drawn in pixels.
#pragma once

namespace tastwerk {

// Twips to pixels at `dpi`, rounded to the nearest pixel.
int TwipsToPixels(int twips, int dpi);

struct PixelRect {
  int left, top, width, height;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace tastwerk
