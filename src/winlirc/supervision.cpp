#include "winlirc/supervision.h"

#include "util/file_path.h"

#include <utility>

namespace tastwerk {
namespace {

bool IsNamed(ProcessSystem& system, const ProcessEntry& entry, std::wstring_view fileName) {
  return !fileName.empty() && system.SameFileName(GetFileName(entry.exeName), fileName);
}

}  // namespace

bool IsProcessRunning(ProcessSystem& system, std::wstring_view fileName) {
  // Nothing to find, so the system's list (milliseconds to make) is not
  // asked for.
  if (fileName.empty()) return false;
  for (const ProcessEntry& entry : system.ListProcesses()) {
    if (IsNamed(system, entry, fileName)) return true;
  }
  return false;
}

void KillProcess(ProcessSystem& system, std::wstring_view fileName) {
  for (const ProcessEntry& entry : system.ListProcesses()) {
    if (IsNamed(system, entry, fileName)) {
      system.Terminate(entry.id, kTerminateExitCode);
      return;
    }
  }
}

bool CloseApp(ProcessSystem& system, std::wstring_view fileName) {
  for (int attempt = 1; attempt <= timing::kCloseLooks; ++attempt) {
    if (!IsProcessRunning(system, fileName)) return true;
    if (attempt == 1) KillProcess(system, GetFileName(fileName));
    system.PumpMessages();
    system.Wait(timing::kCloseLook);
  }
  return false;
}

WinLircStartResult StartWinLIRC(ProcessSystem& system, const std::wstring& path, bool& wasRunning) {
  const std::wstring fileName = GetFileName(path);
  if (IsProcessRunning(system, fileName)) {
    wasRunning = true;
    return {WinLircStart::kAlreadyRunning, {}};
  }
  if (!system.FileExists(path)) return {WinLircStart::kNotFound, {}};
  if (std::optional<std::wstring> refusal = system.StartMinimized(path)) {
    return {WinLircStart::kRefused, std::move(*refusal)};
  }
  system.PumpMessages();
  return {WinLircStart::kStarted, {}};
}

}  // namespace tastwerk
