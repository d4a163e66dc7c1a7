#include "ui/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tastwerk {
namespace {

const LayoutRow& Row(const std::vector<LayoutRow>& rows, int id) {
  const auto found = std::ranges::find(rows, id, &LayoutRow::id);
  EXPECT_NE(found, rows.end()) << "control " << id;
  return *found;
}

// The form's places below the function buttons, in twips, as the window has
// always had them for its seven rows of functions. A row more or less moves
// all of them by one row (480 twips), and nothing else.
TEST(Layout, BelowTheFunctionRowsEachControlKeepsItsTwipsAndMovesOnlyWithTheRows) {
  const int moved = 480 * (static_cast<int>(kFunctionCount + 1) / 2 - 7);
  struct Case {
    int id;
    int left, top, width, height;
  };
  const Case cases[] = {
      {control_id::kWinLircPath, 1680, 4080, 4815, 375},
      {control_id::kSelectWinLirc, 6600, 4080, 615, 375},
      {control_id::kWinLircCaption, 120, 4200, 1440, 195},
      {control_id::kWinLircStatus, 120, 4470, 7215, 195},
      {control_id::kHint, 120, 4680, 7215, 435},
      {control_id::kButtonMeaning, 120, 5130, 4860, 420},
      {control_id::kSave, 5040, 5160, 2295, 375},
  };
  const std::vector<LayoutRow> rows = SettingsLayout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const LayoutRow& row = Row(rows, c.id);
    EXPECT_EQ(row.left, c.left);
    EXPECT_EQ(row.top, c.top + moved);
    EXPECT_EQ(row.width, c.width);
    EXPECT_EQ(row.height, c.height);
  }
  const LayoutRow host = HostInputBoxRow();
  EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), (std::array{1560, 5160 + moved, 855, 375}));
  EXPECT_EQ(kClientWidthTwips, 7470);
  EXPECT_EQ(kClientHeightTwips, 5595 + moved);
}

// Whatever the number of functions, the last row ends above the path, and
// every control stays inside the window.
TEST(Layout, TheFunctionRowsEndAboveThePathAndEverythingFitsTheWindow) {
  const std::vector<LayoutRow> rows = SettingsLayout();
  const int pathTop = Row(rows, control_id::kWinLircPath).top;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    const LayoutRow& button = Row(rows, control_id::kFunctionButton + static_cast<int>(i));
    EXPECT_LE(button.top + button.height, pathTop) << "function " << i;
  }
  std::vector<LayoutRow> all = rows;
  all.push_back(HostInputBoxRow());
  for (const LayoutRow& row : all) {
    SCOPED_TRACE(row.id);
    EXPECT_LE(row.left + row.width, kClientWidthTwips);
    EXPECT_LE(row.top + row.height, kClientHeightTwips);
  }
}

}  // namespace
}  // namespace tastwerk
