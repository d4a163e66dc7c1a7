#include "server_sends_win.h"

#include "test_files_win.h"

namespace bench {

std::vector<std::pair<std::int64_t, std::size_t>> ReadSends(const std::wstring& path) {
  std::vector<std::pair<std::int64_t, std::size_t>> sends;
  for (const std::string& line : tastwerk::testing::ReadLines(path)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    sends.emplace_back(std::stoll(line.substr(0, space)), std::stoull(line.substr(space + 1)));
  }
  return sends;
}

std::vector<std::int64_t> ReadSendStamps(const std::wstring& path) {
  std::vector<std::int64_t> stamps;
  for (const auto& [at, bytes] : ReadSends(path)) stamps.push_back(at);
  return stamps;
}

}  // namespace bench
