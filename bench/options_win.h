// The harness's command line: where its table goes and the programs it
// measures, each given as a Unix or a Windows path.
#pragma once

#include <optional>
#include <string>

namespace bench {

struct Options {
  bool smoke = false;
  std::wstring out, tastwerk, refhost, server, bareLink, bareStart, bareStartDlls;
};

inline constexpr const char* kUsage =
    "usage: tastwerk-bench [--smoke] --out FOLDER --tastwerk EXE --refhost EXE --server EXE "
    "--bare-link EXE --bare-start EXE --bare-start-dlls EXE";

// Nothing when a flag is unknown, has no value, or a path is missing.
std::optional<Options> ParseOptions(int argc, wchar_t** argv);

}  // namespace bench
