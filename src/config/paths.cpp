#include "config/paths.h"

namespace tastwerk {

ModulePaths InitPaths(std::wstring_view appData) {
  ModulePaths paths;
  paths.moduleDir = std::wstring(appData) + L"\\Klangbolt 6\\Module";
  return paths;
}

}  // namespace tastwerk
