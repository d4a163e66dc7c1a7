#include "copies/second_start.h"

namespace tastwerk {

SecondStart ChooseSecondStart(RunMode mode, OtherCopy other, bool waitedLongEnough) {
  const bool module = mode == RunMode::kModule;
  switch (other) {
    case OtherCopy::kEnding:
    case OtherCopy::kModuleOfAGoneHost:
      return SecondStart::kWaitForItToEnd;
    case OtherCopy::kModule:
      return module ? SecondStart::kEndSilently : SecondStart::kTellHowTheModuleStands;
    case OtherCopy::kModuleShown:
      return module ? SecondStart::kEndSilently : SecondStart::kBringSettingsForward;
    case OtherCopy::kSettings:
      return module ? SecondStart::kWaitBehindTheSettings : SecondStart::kBringSettingsForward;
    case OtherCopy::kSettingsStarting:
      if (module) return SecondStart::kWaitBehindTheSettings;
      return waitedLongEnough ? SecondStart::kBringSettingsForward : SecondStart::kLookAgain;
    case OtherCopy::kModuleStarting:
      // A module that has not read its host's window yet is no module of a
      // gone host: told to look at its host it would find none. It is given
      // the time to say which host it serves, and is then taken for what
      // it most likely is, a module of the host that started it.
      if (!waitedLongEnough) return SecondStart::kLookAgain;
      return module ? SecondStart::kEndSilently : SecondStart::kTellHowTheModuleStands;
    case OtherCopy::kNotFound:
      break;
  }
  // A copy that holds its place but never says what it is has likely begun
  // to end before its window said so: its end is waited for, bounded.
  return waitedLongEnough ? SecondStart::kWaitForItToEnd : SecondStart::kLookAgain;
}

}  // namespace tastwerk
