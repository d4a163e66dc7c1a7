/*
 * Chooses the run mode, checking the count before arguments[0] is read.
 */
#include "copies/run_mode.h"

namespace tastwerk {

RunMode ChooseRunMode(const std::vector<std::wstring>& arguments) {
  return arguments.size() == 1 && arguments[0] == L"/Mod" ? RunMode::kModule : RunMode::kSettings;
}

}  // namespace tastwerk
