#include "options_win.h"

#include "test_files_win.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace bench {

std::optional<Options> ParseOptions(int argc, wchar_t** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    const bool hasValue = i + 1 < argc;
    if (name == L"--smoke") {
      options.smoke = true;
      continue;
    }
    if (!hasValue) return std::nullopt;
    const std::wstring value = tastwerk::testing::WindowsPath(argv[++i]);
    const std::pair<const wchar_t*, std::wstring*> paths[] = {
        {L"--out", &options.out},       {L"--tastwerk", &options.tastwerk},  {L"--refhost", &options.refhost},
        {L"--server", &options.server}, {L"--bare-link", &options.bareLink}, {L"--bare-start", &options.bareStart},
        {L"--bare-start-dlls", &options.bareStartDlls},
    };
    const auto known = std::find_if(std::begin(paths), std::end(paths), [&](const auto& p) { return name == p.first; });
    if (known == std::end(paths)) return std::nullopt;
    *known->second = value;
  }
  for (const std::wstring* path :
       {&options.out, &options.tastwerk, &options.refhost, &options.server, &options.bareLink, &options.bareStart,
        &options.bareStartDlls}) {
    if (path->empty()) return std::nullopt;
  }
  return options;
}

}  // namespace bench
