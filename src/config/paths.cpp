#include "config/paths.h"

namespace tastwerk {

ModulePaths InitPaths(std::wstring_view appData) {
  ModulePaths paths;
  paths.appDataDir = std::wstring(appData) + L"\\Klangbolt 6";
  paths.moduleDir = paths.appDataDir + L"\\Module";
  return paths;
}

}  // namespace tastwerk
