// The settings window's controls, where they stand and what they say. Places
// and sizes are in twips (1440 per inch), measured from the top left of the
// client area; at 96 dpi a pixel is 15 twips.
#pragma once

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

// Control identifiers, also how tests find the controls.
namespace control_id {
inline constexpr int kFunctionButton = 1000;  // + function index 0-13 (Command1)
inline constexpr int kFunctionLabel = 1100;   // + function index 0-13 (Label1-Label14)
inline constexpr int kReceivedKeyCaption = 1200;  // Label15
inline constexpr int kReceivedKey = 1201;         // lblReceivedKey
inline constexpr int kKeyDelete = 1202;           // cmdKeyDelete
inline constexpr int kWinLircCaption = 1203;      // Label17
inline constexpr int kWinLircPath = 1204;         // txtWinLIRC
inline constexpr int kSelectWinLirc = 1205;       // cmdSelectWinLIRC
inline constexpr int kHint = 1206;                // Label16
inline constexpr int kSave = 1207;                // cmdSpeichern
inline constexpr int kWinLircStatus = 1208;       // WinLIRC's state, left of cmdSpeichern
inline constexpr int kButtonMeaning = 1209;       // what the last button does, under txtWinLIRC
inline constexpr int kAppComm = 1300;             // AppComm, the host's input box
inline constexpr int kHowItStands = 1301;         // hidden: the module's answer to a second start
}  // namespace control_id

// The settings' controls, in keyboard order: the 14 function buttons, the
// path box, "...", "Konfiguration speichern", "löschen", then the labels,
// which take no focus.
std::vector<LayoutRow> SettingsLayout();

// The host's input box, which the window makes for itself in both run modes.
// Hidden and never focused, it still has its place in the form.
LayoutRow HostInputBoxRow();

// Twips to pixels at `dpi`, rounded to the nearest pixel.
int TwipsToPixels(int twips, int dpi);

struct PixelRect {
  int left, top, width, height;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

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
