#include "app/second_start.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

struct SecondStartCase {
  const char* behaviour;
  std::vector<std::wstring> arguments;
  OtherWindow other;
  bool waitedLongEnough;
  SecondStart expected;
};

TEST(ChooseSecondStart, OnlyAUsersStartAnswersAndOnlyOnceTheOtherCopySaysWhatItIs) {
  const SecondStartCase cases[] = {
      {"a user's start finds the settings window", {}, OtherWindow::kSettings, false,
       SecondStart::kBringSettingsForward},
      {"a user's start finds the module", {}, OtherWindow::kModule, false, SecondStart::kSayItRunsAsModule},
      {"a settings copy still starting is no module: wait until it shows", {}, OtherWindow::kSettingsStarting, false,
       SecondStart::kLookAgain},
      {"a settings copy that never shows is brought forward as it is", {}, OtherWindow::kSettingsStarting, true,
       SecondStart::kBringSettingsForward},
      {"no window, or none marked yet: wait rather than guess", {}, OtherWindow::kNotFound, false,
       SecondStart::kLookAgain},
      {"still no window in the end: nothing to answer", {}, OtherWindow::kNotFound, true, SecondStart::kEndSilently},
      {"the module is said however long it took", {}, OtherWindow::kModule, true, SecondStart::kSayItRunsAsModule},
      {"the host starts us beside the module", {L"/Mod"}, OtherWindow::kModule, false, SecondStart::kEndSilently},
      {"the host starts us beside the settings window", {L"/Mod"}, OtherWindow::kSettings, false,
       SecondStart::kEndSilently},
      {"the host's start never waits", {L"/Mod"}, OtherWindow::kNotFound, false, SecondStart::kEndSilently},
      {"the host's start never waits for a settings copy", {L"/Mod"}, OtherWindow::kSettingsStarting, false,
       SecondStart::kEndSilently},
      {"\"/mod\" is a user's start, as for the first copy", {L"/mod"}, OtherWindow::kModule, false,
       SecondStart::kSayItRunsAsModule},
      {"\"/Mod\" with more is a user's start", {L"/Mod", L"x"}, OtherWindow::kSettings, false,
       SecondStart::kBringSettingsForward},
  };
  for (const SecondStartCase& c : cases) {
    EXPECT_EQ(ChooseSecondStart(c.arguments, c.other, c.waitedLongEnough), c.expected) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
