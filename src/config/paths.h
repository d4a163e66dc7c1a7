// Where the host keeps its per-user files, and ours beside them.
#pragma once

#include <string>
#include <string_view>

namespace tastwerk {

struct ModulePaths {
  std::wstring moduleDir;  // <application data>\Klangbolt 6\Module

  std::wstring SettingsFile() const { return moduleDir + L"\\Fernbedienung.ini"; }
  std::wstring HostFile() const { return moduleDir + L"\\Module.ini"; }
  // The diagnostic log, when the user turns it on.
  std::wstring LogFile() const { return moduleDir + L"\\Tastwerk.log"; }
};

// The paths below the user's application-data folder. When the system could
// not name that folder, `appData` is empty and the paths start at "\Klangbolt
// 6": reads then find nothing, and a save fails where the user can see it.
ModulePaths InitPaths(std::wstring_view appData);

}  // namespace tastwerk
