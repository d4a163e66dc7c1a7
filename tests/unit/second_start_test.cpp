#include "app/second_start.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

struct SecondStartCase {
  const char* behaviour;
  std::vector<std::wstring> arguments;
  OtherWindow other;
  SecondStart expected;
};

TEST(ChooseSecondStart, OnlyAUsersStartAnswersAndOnlyWhereTheOtherCopyIsSeen) {
  const SecondStartCase cases[] = {
      {"a user's start finds the settings window", {}, OtherWindow::kShown, SecondStart::kBringSettingsForward},
      {"a user's start finds the module", {}, OtherWindow::kHidden, SecondStart::kSayItRunsAsModule},
      {"a user's start finds no window yet or any more", {}, OtherWindow::kNotFound, SecondStart::kEndSilently},
      {"the host starts us beside the module", {L"/Mod"}, OtherWindow::kHidden, SecondStart::kEndSilently},
      {"the host starts us beside the settings window", {L"/Mod"}, OtherWindow::kShown, SecondStart::kEndSilently},
      {"\"/mod\" is a user's start, as for the first copy", {L"/mod"}, OtherWindow::kHidden,
       SecondStart::kSayItRunsAsModule},
      {"\"/Mod\" with more is a user's start", {L"/Mod", L"x"}, OtherWindow::kShown,
       SecondStart::kBringSettingsForward},
  };
  for (const SecondStartCase& c : cases) {
    EXPECT_EQ(ChooseSecondStart(c.arguments, c.other), c.expected) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
