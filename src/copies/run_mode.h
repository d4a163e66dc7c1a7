// Which way the program runs: as the host's hidden module, or as the
// settings window a user opens.
#pragma once

#include <string>
#include <vector>

namespace tastwerk {

enum class RunMode { kModule, kSettings };

// The host starts us with exactly one argument, "/Mod" (letter case
// matters). Anything else, including no argument, opens the settings.
RunMode ChooseRunMode(const std::vector<std::wstring>& arguments);

}  // namespace tastwerk
