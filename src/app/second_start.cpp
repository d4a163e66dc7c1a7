#include "app/second_start.h"

#include "app/run_mode.h"

namespace tastwerk {

SecondStart ChooseSecondStart(const std::vector<std::wstring>& arguments, OtherWindow other) {
  if (ChooseRunMode(arguments) == RunMode::kModule) return SecondStart::kEndSilently;
  switch (other) {
    case OtherWindow::kShown:
      return SecondStart::kBringSettingsForward;
    case OtherWindow::kHidden:
      return SecondStart::kSayItRunsAsModule;
    case OtherWindow::kNotFound:
      break;
  }
  return SecondStart::kEndSilently;
}

}  // namespace tastwerk
