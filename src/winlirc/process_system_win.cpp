#include "winlirc/process_system_win.h"

#include "util/system_error_text_win.h"
#include "util/unique_handle_win.h"
#include "util/wait_win.h"
#include "util/windows_win.h"
#include "util/file_path.h"

#include <tlhelp32.h>

#include <climits>

namespace tastwerk {

std::vector<ProcessEntry> Win32ProcessSystem::ListProcesses() {
  std::vector<ProcessEntry> processes;
  UniqueFileHandle snapshot{::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
    processes.push_back({entry.th32ProcessID, entry.szExeFile});
  }
  return processes;
}

void Win32ProcessSystem::Terminate(std::uint32_t processId, std::uint32_t exitCode) {
  UniqueHandle process{::OpenProcess(PROCESS_TERMINATE, FALSE, processId)};
  if (process) ::TerminateProcess(process.get(), exitCode);
}

bool Win32ProcessSystem::FileExists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | 0x08 /* volume label */)) == 0;
}

std::optional<std::wstring> Win32ProcessSystem::StartMinimized(const std::wstring& path) {
  // The path is the program to run, not a command line to be searched: a
  // path with blanks would otherwise let "C:\Program.exe" run in its place.
  // It still goes in quotes as the command line, since programs read their
  // own name from there. WinLIRC finds its files beside itself, so it
  // starts in its own folder.
  std::wstring commandLine = L"\"" + path + L"\"";
  const std::wstring folder = GetStartFolder(path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMINIMIZED;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    // Read before anything else runs: GetFileName allocates, and the order
    // in which a call's arguments are worked out is not fixed, so the
    // thread's last error could be another call's by then.
    const DWORD error = ::GetLastError();
    return SystemErrorText(error, GetFileName(path));
  }
  started_.reset(info.hProcess);
  UniqueHandle thread{info.hThread};
  return std::nullopt;
}

bool Win32ProcessSystem::SameFileName(std::wstring_view a, std::wstring_view b) {
  // As the file systems compare names: letter case is ignored for Greek or
  // Cyrillic letters as for Latin ones ("Α" is "α"), but no rule of a
  // language applies, so "é" stays another letter than "e".
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  if (a.size() > INT_MAX || b.size() > INT_MAX) return false;
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

void Win32ProcessSystem::PumpMessages() { PumpWaitingMessages(); }

void Win32ProcessSystem::Wait(std::chrono::milliseconds duration) {
  tastwerk::Wait(duration);
}

}  // namespace tastwerk
