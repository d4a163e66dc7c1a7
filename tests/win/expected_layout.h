// What the settings window must look like: every control at 96 dpi, in
// pixels (the layout's twips divided by 15), with its caption; and how that
// scales to another dpi.
#pragma once

#include "remote/functions.h"
#include "ui/layout.h"
#include "util/windows_win.h"

#include <iterator>
#include <ostream>
#include <vector>

namespace tastwerk::testing {

namespace id = control_id;

struct Rect {
  int left, top, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}

enum class Font { kNone, kNormal, kLarge, kBold };

struct ExpectedControl {
  const char* name;
  int id;
  const wchar_t* className;
  const wchar_t* caption;  // null: filled at run time
  Rect at96;
  Font font;
  // Labels sized to their text: where the next control to their right begins.
  int neighbourLeft = 0;
};

inline const wchar_t* const kLabelCaptions[] = {
    L"Beenden",          L"Alle abspielen",   L"Gew\u00e4hlte abspielen", L"Korrektur",
    L"Stop",             L"Speichern",        L"Verzeichnisliste hoch",   L"Verzeichnisliste runter",
    L"Songliste hoch",   L"Songliste runter", L"N\u00e4chster Titel",     L"Vorheriger Titel",
    L"Lauter",           L"Leiser"};
inline const int kLabelWidths[] = {43, 65, 93, 43, 22, 48, 99, 102, 70, 73, 66, 71, 30, 28};
static_assert(std::size(kLabelCaptions) == kFunctionCount && std::size(kLabelWidths) == kFunctionCount,
              "the window shows a label for each function of the table");

// The function buttons' rows at 96 dpi: two columns, the first half of the
// table on the left.
inline constexpr int kRows = static_cast<int>(kFunctionCount + 1) / 2;
inline constexpr int RowTop(int index) { return 48 + 32 * (index % kRows); }
inline constexpr int kGridBottom96 = RowTop(kRows - 1) + 25;
// A place below the function rows keeps its distance in the layout to the
// last row's bottom edge, 15 twips to a pixel at 96 dpi.
inline constexpr int BelowGrid(int twips) { return kGridBottom96 + (twips - kGridBottom) / 15; }

inline Rect ExpectedClientSize() { return {0, 0, kClientWidthTwips / 15, BelowGrid(kClientHeightTwips)}; }

inline std::vector<ExpectedControl> ExpectedLayout() {
  const int pathTop = BelowGrid(kPathRowTop);
  const int bottomRowTop = BelowGrid(kBottomRowTop);
  std::vector<ExpectedControl> controls = {
      {"Label15", id::kReceivedKeyCaption, L"Static", L"Empfangene Taste:", {8, 8, 210, 29}, Font::kLarge, 232},
      {"lblReceivedKey", id::kReceivedKey, L"Static", L"", {232, 8, 134, 29}, Font::kLarge},
      {"cmdKeyDelete", id::kKeyDelete, L"Button", L"l\u00f6schen", {400, 8, 81, 25}, Font::kNormal},
      {"Label17", id::kWinLircCaption, L"Static", L"Programm WinLIRC:", {8, BelowGrid(kWinLircCaptionTop), 96, 13},
       Font::kNormal, 112},
      {"txtWinLIRC", id::kWinLircPath, L"Edit", nullptr, {112, pathTop, 321, 25}, Font::kNormal},
      {"cmdSelectWinLIRC", id::kSelectWinLirc, L"Button", L"...", {440, pathTop, 41, 25}, Font::kNormal},
      {"Label16", id::kHint, L"Static",
       L"Um einer Taste auf der Fernbedienung eine Funktion der KLB zuzuweisen, bitte die gew\u00fcnschte Taste "
       L"auf der Fernbedienung dr\u00fccken und dann den Button der gew\u00fcnschten Funktion dr\u00fccken.",
       {8, BelowGrid(kHintTop), 481, 29}, Font::kNormal},
      {"cmdSpeichern", id::kSave, L"Button", L"Konfiguration speichern", {336, bottomRowTop, 153, 25}, Font::kBold},
      {"AppComm", id::kAppComm, L"Edit", L"", {104, bottomRowTop, 57, 25}, Font::kNone},
      {"WinLIRC status", id::kWinLircStatus, L"Static", nullptr, {8, BelowGrid(kStatusLineTop), 481, 13},
       Font::kNormal},
      {"button meaning", id::kButtonMeaning, L"Static", nullptr, {8, BelowGrid(kButtonMeaningTop), 324, 28},
       Font::kBold},
  };
  for (int i = 0; i < static_cast<int>(kFunctionCount); ++i) {
    const bool left = i < kRows;
    const int top = RowTop(i);
    controls.push_back({"Label", id::kFunctionLabel + i, L"Static", kLabelCaptions[i],
                        {left ? 8 : 248, top, kLabelWidths[i], 13}, Font::kNormal, left ? 120 : 368});
    controls.push_back({"Command1", id::kFunctionButton + i, L"Button", nullptr, {left ? 120 : 368, top, 113, 25},
                        Font::kNormal});
  }
  return controls;
}

// Where a control of another process stands in its window.
Rect PlaceInParent(HWND control);
Rect ClientSize(HWND window);

// The same place at another dpi: each edge scaled and rounded on its own.
inline Rect Scaled(const Rect& r, int dpi) {
  const auto edge = [dpi](int pixels) { return (pixels * dpi + 48) / 96; };
  return {edge(r.left), edge(r.top), edge(r.left + r.width) - edge(r.left), edge(r.top + r.height) - edge(r.top)};
}

}  // namespace tastwerk::testing
