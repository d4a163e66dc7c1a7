#include "ui/layout.h"

#include "remote/functions.h"
#include "texts/german.h"

namespace tastwerk {
namespace {

constexpr std::size_t kRows = kFunctionRows;
// What a label that grows with its text keeps free before its neighbour.
constexpr int kGap = 60;
constexpr int RowTop(std::size_t index) {
  return kFirstFunctionRowTop + kFunctionRowPitch * static_cast<int>(index % kRows);
}
static_assert(RowTop(kRows - 1) + kButtonHeight == kGridBottom, "the grid ends with its last row");
constexpr int LabelLeft(std::size_t index) { return index < kRows ? 120 : 3720; }
constexpr int ButtonLeft(std::size_t index) { return index < kRows ? 1800 : 5520; }

}  // namespace

std::vector<LayoutRow> SettingsLayout() {
  using enum ControlKind;
  namespace id = control_id;
  std::vector<LayoutRow> controls;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    controls.push_back(
        {id::kFunctionButton + static_cast<int>(i), kButton, L"", ButtonLeft(i), RowTop(i), 1695, kButtonHeight});
  }
  controls.push_back({id::kWinLircPath, kReadOnlyEdit, L"", 1680, kPathRowTop, 4815, kButtonHeight});
  controls.push_back({id::kSelectWinLirc, kButton, german::kChooseButton, 6600, kPathRowTop, 615, kButtonHeight});
  controls.push_back(
      {id::kSave, kButton, german::kSaveButton, 5040, kBottomRowTop, 2295, kButtonHeight, FontStyle::kBold});
  controls.push_back({id::kKeyDelete, kButton, german::kDeleteButton, 6000, 120, 1215, kButtonHeight});

  controls.push_back({id::kReceivedKeyCaption, kLabel, german::kReceivedKeyCaption, 120, 120, 3150, 435,
                      FontStyle::kLarge, 3480 - kGap - 120});
  controls.push_back({id::kReceivedKey, kLabel, L"", 3480, 120, 2010, 435, FontStyle::kLarge});
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    controls.push_back({id::kFunctionLabel + static_cast<int>(i), kLabel, kFunctions[i].label, LabelLeft(i), RowTop(i),
                        kFunctions[i].labelTwips, 195, FontStyle::kNormal, ButtonLeft(i) - kGap - LabelLeft(i)});
  }
  controls.push_back({id::kWinLircCaption, kLabel, german::kWinLircCaption, 120, kWinLircCaptionTop, 1440, 195,
                      FontStyle::kNormal, 1680 - kGap - 120});
  controls.push_back({id::kHint, kWrappingLabel, german::kHint, 120, kHintTop, 7215, 435});
  // The one strip of free space a line of text fits into, between the path
  // box and the hint, as wide as the hint:
  // how things stand with WinLIRC, the first thing to read when the remote
  // does nothing.
  controls.push_back({id::kWinLircStatus, kLabel, L"", 120, kStatusLineTop, 7215, 195});
  // In the free space of the bottom row, below the hint and up to the save
  // button: two lines, as a long button name with two functions' labels
  // needs them. Bold, so that it reads as news about the last press, not
  // as the end of the hint above it.
  controls.push_back(
      {id::kButtonMeaning, kWrappingLabel, L"", 120, kButtonMeaningTop, 5040 - kGap - 120, 420, FontStyle::kBold});
  return controls;
}

LayoutRow HostInputBoxRow() {
  return {control_id::kAppComm, ControlKind::kHiddenEdit, L"", 1560, kBottomRowTop, 855, kButtonHeight};
}

PixelRect ControlRect(const LayoutRow& row, int dpi) {
  const int left = TwipsToPixels(row.left, dpi);
  const int top = TwipsToPixels(row.top, dpi);
  return {left, top, TwipsToPixels(row.left + row.width, dpi) - left,
          TwipsToPixels(row.top + row.height, dpi) - top};
}

namespace {
int Centipoints(FontStyle style) {
  return style == FontStyle::kLarge ? kLargeFontCentipoints : kNormalFontCentipoints;
}
}  // namespace

// 7200 centipoints to the inch.
double FontEmPixels(FontStyle style, int dpi) { return Centipoints(style) * dpi / 7200.0; }

// Rounded half up: 8.25 pt at 144 dpi (16.5 pixels) is 17.
int FontPixelHeight(FontStyle style, int dpi) { return (Centipoints(style) * dpi + 3600) / 7200; }

bool IsBold(FontStyle style) { return style == FontStyle::kBold; }

}  // namespace tastwerk
