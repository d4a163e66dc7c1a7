#include "app/second_start.h"

namespace tastwerk {

SecondStart ChooseSecondStart(RunMode mode, OtherCopy other, bool waitedLongEnough) {
  const bool module = mode == RunMode::kModule;
  switch (other) {
    case OtherCopy::kEnding:
    case OtherCopy::kModuleOfAGoneHost:
      return SecondStart::kWaitForItToEnd;
    case OtherCopy::kModule:
      return module ? SecondStart::kEndSilently : SecondStart::kTellHowTheModuleStands;
    case OtherCopy::kSettings:
      return module ? SecondStart::kWaitBehindTheSettings : SecondStart::kBringSettingsForward;
    case OtherCopy::kSettingsStarting:
      if (module) return SecondStart::kWaitBehindTheSettings;
      return waitedLongEnough ? SecondStart::kBringSettingsForward : SecondStart::kLookAgain;
    case OtherCopy::kModuleStarting:
    case OtherCopy::kNotFound:
      break;
  }
  // A copy that holds its place but never says what it is has likely begun
  // to end before its window said so: its end is waited for, bounded.
  return waitedLongEnough ? SecondStart::kWaitForItToEnd : SecondStart::kLookAgain;
}

}  // namespace tastwerk
