// The settings window's table of controls: where they stand, what they say,
// in which font. Places and sizes are in twips (1440 per inch, twips.h),
// measured from the top left of the client area; the controls' identifiers
// are in control_ids.h.
#pragma once

#include "remote/functions.h"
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

// The functions fill two columns of buttons, the first one taking the odd one
// out; a button is as high as a line of the form's other buttons.
inline constexpr int kFunctionRows = static_cast<int>(kFunctionCount + 1) / 2;
inline constexpr int kFirstFunctionRowTop = 720;
inline constexpr int kFunctionRowPitch = 480;
inline constexpr int kButtonHeight = 375;
// The bottom edge of the last function row. Everything below it keeps its
// distance to it, so that another row of functions moves it all down.
inline constexpr int kGridBottom = kFirstFunctionRowTop + kFunctionRowPitch * (kFunctionRows - 1) + kButtonHeight;

// Below the grid, from the top: the WinLIRC path and its caption, whose text
// stands on the box's text line; the status line in the strip between the
// box and the hint; the hint; the bottom row with the save button, the
// host's hidden box and, beside them, the line about the last button.
inline constexpr int kPathRowTop = kGridBottom + 105;
inline constexpr int kWinLircCaptionTop = kPathRowTop + 120;
inline constexpr int kStatusLineTop = kPathRowTop + kButtonHeight + 15;
inline constexpr int kHintTop = kPathRowTop + 600;
inline constexpr int kBottomRowTop = kHintTop + 480;
// Two lines of bold text, a little higher than the buttons beside them.
inline constexpr int kButtonMeaningTop = kBottomRowTop - 30;
// The window ends a margin below the bottom row.
inline constexpr int kClientHeightTwips = kBottomRowTop + kButtonHeight + 60;

// The settings' controls, in keyboard order: the function buttons, the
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
