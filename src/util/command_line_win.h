// The command line as separate wide arguments, without the program's name,
// split as every Windows program splits its own (quotes, backslashes).
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace tastwerk {

inline std::vector<std::wstring> ProgramArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  const UniqueLocal<LPWSTR*> argv(::CommandLineToArgvW(::GetCommandLineW(), &count));
  for (int i = 1; argv && i < count; ++i) arguments.emplace_back(argv.get()[i]);
  return arguments;
}

}  // namespace tastwerk
