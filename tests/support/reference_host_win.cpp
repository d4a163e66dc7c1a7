#include "reference_host_win.h"

#include "util/windows_win.h"

#include <chrono>
#include <cstdlib>

namespace tastwerk::testing {

using namespace std::chrono_literals;

ReferenceHost::ReferenceHost(Options options) {
  const std::wstring exe = PathFromEnvironment(L"TASTWERK_REFHOST");
  std::wstring commandLine = L"\"" + exe + L"\" --record \"" + folder_.File(L"record.txt") + L"\" --hwnd-file \"" +
                             folder_.File(L"hwnd.txt") + L"\" --clear-after " + options.clearAfter;
  if (options.writeModuleIni) commandLine += L" --write-module-ini";
  if (options.recordSays) commandLine += L" --record-says";
  process_ = ChildProcess::Start(commandLine, true);
  if (!process_) return;
  PollUntil([&] { return !ReadLines(folder_.File(L"hwnd.txt")).empty(); }, 60s);
  const std::vector<std::string> lines = ReadLines(folder_.File(L"hwnd.txt"));
  if (!lines.empty()) handle_ = static_cast<std::int32_t>(std::strtol(lines[0].c_str(), nullptr, 10));
}

std::vector<std::string> ReferenceHost::Records() const { return ReadLines(folder_.File(L"record.txt")); }

std::vector<std::string> ReferenceHost::WaitForRecords(std::size_t count) const {
  PollUntil([&] { return Records().size() >= count; }, 30s);
  return Records();
}

bool ReferenceHost::BecomeBusy(std::chrono::milliseconds duration) {
  if (!Tell("busy " + std::to_string(duration.count()))) return false;
  // Busy once a message to its window no longer gets an answer.
  const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(handle_));
  return PollUntil(
      [&] {
        DWORD_PTR ignored = 0;
        return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &ignored) == 0;
      },
      30s);
}

bool ReferenceHost::Quit() { return Tell("quit") && process_->WaitForExit(30s).has_value(); }

bool ReferenceHost::Kill() {
  return process_ && ::TerminateProcess(process_->handle(), 1) && process_->WaitForExit(30s).has_value();
}

}  // namespace tastwerk::testing
