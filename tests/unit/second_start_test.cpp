#include "copies/second_start.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

constexpr RunMode kHost = RunMode::kModule;
constexpr RunMode kUser = RunMode::kSettings;

struct SecondStartCase {
  const char* behaviour;
  RunMode mode;
  OtherCopy other;
  bool waitedLongEnough;
  SecondStart expected;
};

TEST(ChooseSecondStart, EachStartEndsAnswersOrWaitsItsTurnByWhatTheOtherCopyIs) {
  const SecondStartCase cases[] = {
      // The host's start.
      {"the host started us twice: one Register", kHost, OtherCopy::kModule, false, SecondStart::kEndSilently},
      {"the host started us twice while its module shows its window: still one Register", kHost,
       OtherCopy::kModuleShown, false, SecondStart::kEndSilently},
      {"the jukebox restarted while its old module ends", kHost, OtherCopy::kEnding, false,
       SecondStart::kWaitForItToEnd},
      {"the old module's jukebox is gone, not yet seen by its watch", kHost, OtherCopy::kModuleOfAGoneHost, false,
       SecondStart::kWaitForItToEnd},
      {"the settings window is open: wait for it to close", kHost, OtherCopy::kSettings, false,
       SecondStart::kWaitBehindTheSettings},
      {"a settings window still starting is waited behind as well", kHost, OtherCopy::kSettingsStarting, false,
       SecondStart::kWaitBehindTheSettings},
      {"a module still reading Module.ini: look again", kHost, OtherCopy::kModuleStarting, false,
       SecondStart::kLookAgain},
      {"a module that takes long to start is one of this host, never one of a gone host told to look", kHost,
       OtherCopy::kModuleStarting, true, SecondStart::kEndSilently},
      {"no window yet: look again rather than guess", kHost, OtherCopy::kNotFound, false, SecondStart::kLookAgain},
      {"no window in the end: a copy whose window is already gone", kHost, OtherCopy::kNotFound, true,
       SecondStart::kWaitForItToEnd},
      // A user's start.
      {"a user's start finds the settings window", kUser, OtherCopy::kSettings, false,
       SecondStart::kBringSettingsForward},
      {"a user's start finds the module", kUser, OtherCopy::kModule, false, SecondStart::kTellHowTheModuleStands},
      {"a user's start finds the module showing its window: brought forward, not asked again", kUser,
       OtherCopy::kModuleShown, false, SecondStart::kBringSettingsForward},
      {"a user's start behind an ending module opens the settings after it", kUser, OtherCopy::kEnding, false,
       SecondStart::kWaitForItToEnd},
      {"a user's start behind the module of a gone jukebox opens the settings after it", kUser,
       OtherCopy::kModuleOfAGoneHost, false, SecondStart::kWaitForItToEnd},
      {"a settings copy still starting is no module: wait until it shows", kUser, OtherCopy::kSettingsStarting,
       false, SecondStart::kLookAgain},
      {"a settings copy that never shows is brought forward as it is", kUser, OtherCopy::kSettingsStarting, true,
       SecondStart::kBringSettingsForward},
      {"no window: wait rather than guess", kUser, OtherCopy::kNotFound, false, SecondStart::kLookAgain},
      {"a module still starting: wait until it says which host it serves", kUser, OtherCopy::kModuleStarting,
       false, SecondStart::kLookAgain},
      {"a module that takes long to start is told as a module that runs", kUser, OtherCopy::kModuleStarting, true,
       SecondStart::kTellHowTheModuleStands},
      {"still no window: wait for its end, then open the settings", kUser, OtherCopy::kNotFound, true,
       SecondStart::kWaitForItToEnd},
      {"the module is told however long it took", kUser, OtherCopy::kModule, true,
       SecondStart::kTellHowTheModuleStands},
  };
  for (const SecondStartCase& c : cases) {
    EXPECT_EQ(ChooseSecondStart(c.mode, c.other, c.waitedLongEnough), c.expected) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
