#include "host_win.h"

#include "util/windows_win.h"

#include "ascii_text.h"

#include <algorithm>

namespace bench {

using namespace std::chrono_literals;
using tastwerk::testing::ChildProcess;

bool Host::Start(const std::wstring& exe, const tastwerk::testing::TempFolder& folder) {
  record_ = folder.File(L"record.txt");
  stamps_ = folder.File(L"host-stamps.txt");
  const std::wstring hwndFile = folder.File(L"hwnd.txt");
  process_ = ChildProcess::Start(Quoted(exe) + L" --record " + Quoted(record_) + L" --stamps " + Quoted(stamps_) +
                                     L" --hwnd-file " + Quoted(hwndFile) + L" --clear-after 0 --write-module-ini",
                                 true);
  if (!process_) return false;
  counter_.emplace(record_);
  if (!tastwerk::testing::PollUntil([&] { return !tastwerk::testing::ReadLines(hwndFile).empty(); }, 60s)) {
    return false;
  }
  handle_ = std::stol(tastwerk::testing::ReadLines(hwndFile).front());
  return true;
}

std::size_t Host::WaitFor(std::size_t count, std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
  const double end = tastwerk::testing::NowMs() + static_cast<double>(deadline.count());
  std::size_t seen = Count();
  double lastChange = tastwerk::testing::NowMs();
  while (seen < count) {
    const double now = tastwerk::testing::NowMs();
    if (now > end || now - lastChange > static_cast<double>(quiet.count())) break;
    ::Sleep(5);
    const std::size_t next = Count();
    if (next != seen) lastChange = tastwerk::testing::NowMs();
    seen = next;
  }
  return seen;
}

std::vector<Record> Host::Read(std::size_t from, std::size_t to) const {
  // The host writes down a text, then when it came: a look between the two
  // finds the time missing, so the times are waited for.
  std::vector<std::string> lines, stamps;
  tastwerk::testing::PollUntil(
      [&] {
        lines = tastwerk::testing::ReadLines(record_);
        stamps = tastwerk::testing::ReadLines(stamps_);
        return stamps.size() >= std::min(to, lines.size());
      },
      30s);
  std::vector<Record> records;
  for (std::size_t i = from; i < to && i < lines.size() && i < stamps.size(); ++i) {
    records.push_back({lines[i].rfind("O ", 0) == 0, lines[i].substr(2), std::stoll(stamps[i])});
  }
  return records;
}

bool Host::Quit() { return Tell("quit") && process_->WaitForExit(30s).has_value(); }

}  // namespace bench
