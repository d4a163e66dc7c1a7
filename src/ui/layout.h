// The settings window's table of controls: where they stand, what they say,
// in which font. Places and sizes are in twips (1440 per inch, twips.h),
// measured from the top left of the client area; the controls' identifiers
// are in control_ids.h.
#pragma once

#include "ui/control_ids.h"
#include "ui/twips.h"

#include <string_view>
#include <vector>

namespace tastwerk {

enum class ControlKind { kLabel, kWrappingLabel, kButton, kReadOnlyEdit, kHiddenEdit };
enum class FontStyle { kNormal, kLarge, kBold };

struct LayoutRow {
  int id;
  ControlKind kind;
  std::wstring_view text;
  int left, top, width, height;
  FontStyle font = FontStyle::kNormal;
  // Labels sized to their text: `width` is their text's width in MS Sans
  // Serif; in a wider stand-in face they may grow up to this, which stops
  // short of the control to their right. 0 for everything else.
  int maxWidth = 0;
};

inline constexpr int kClientWidthTwips = 7470;
inline constexpr int kClientHeightTwips = 5595;

// The settings' controls, in keyboard order: the 14 function buttons, the
// path box, "...", "Konfiguration speichern", "löschen", then the labels,
// which take no focus.
std::vector<LayoutRow> SettingsLayout();

// The host's input box, which the window makes for itself in both run modes.
// Hidden and never focused, it still has its place in the form.
LayoutRow HostInputBoxRow();

// A control's place at `dpi`. Its edges are rounded, not its size, so that
// controls whose edges meet or line up in twips still do in pixels.
PixelRect ControlRect(const LayoutRow& row, int dpi);

// The window's fonts: MS Sans Serif 8.25 pt, 18 pt for the received name and
// its caption, bold for the save button.
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
// Drawn to match MS Sans Serif and scalable, for systems where that face is
// only a bitmap font, which cannot keep its size at every dpi.
inline constexpr wchar_t kStandInFontFace[] = L"Microsoft Sans Serif";
inline constexpr int kNormalFontCentipoints = 825;
inline constexpr int kLargeFontCentipoints = 1800;

// The character height (em) of a font style at `dpi` in pixels, exact and
// rounded to whole pixels (LOGFONT's negative lfHeight): 11 and 24 at 96 dpi.
double FontEmPixels(FontStyle style, int dpi);
int FontPixelHeight(FontStyle style, int dpi);
bool IsBold(FontStyle style);

}  // namespace tastwerk
