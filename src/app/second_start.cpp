#include "app/second_start.h"

#include "app/run_mode.h"

namespace tastwerk {

SecondStart ChooseSecondStart(const std::vector<std::wstring>& arguments, OtherWindow other, bool waitedLongEnough) {
  if (ChooseRunMode(arguments) == RunMode::kModule) return SecondStart::kEndSilently;
  switch (other) {
    case OtherWindow::kModule:
      return SecondStart::kSayItRunsAsModule;
    case OtherWindow::kSettings:
      return SecondStart::kBringSettingsForward;
    case OtherWindow::kSettingsStarting:
      return waitedLongEnough ? SecondStart::kBringSettingsForward : SecondStart::kLookAgain;
    case OtherWindow::kNotFound:
      break;
  }
  return waitedLongEnough ? SecondStart::kEndSilently : SecondStart::kLookAgain;
}

}  // namespace tastwerk
