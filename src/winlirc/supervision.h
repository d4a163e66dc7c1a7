// Finding, starting and closing WinLIRC by the file name of its executable.
// The steps are here; the process list, the start and the termination are
// the platform's, behind ProcessSystem.
#pragma once

#include "util/timings.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

struct ProcessEntry {
  std::uint32_t id = 0;
  std::wstring exeName;
};

class ProcessSystem {
 public:
  virtual ~ProcessSystem() = default;
  // A fresh snapshot of the running processes, in the system's order.
  virtual std::vector<ProcessEntry> ListProcesses() = 0;
  virtual void Terminate(std::uint32_t processId, std::uint32_t exitCode) = 0;
  // True when `path` names an existing file that is no folder.
  virtual bool FileExists(const std::wstring& path) = 0;
  // Starts the program at `path`, minimized, without waiting for it.
  // Nothing when it started; when the system refused, its own words for
  // why, so that the log can name the reason.
  virtual std::optional<std::wstring> StartMinimized(const std::wstring& path) = 0;
  // Whether two file names name one file, as this system compares them: on
  // Windows ordinally, with letter case ignored in every script.
  virtual bool SameFileName(std::wstring_view a, std::wstring_view b) = 0;
  virtual void PumpMessages() = 0;
  virtual void Wait(std::chrono::milliseconds duration) = 0;
};

inline constexpr std::uint32_t kTerminateExitCode = 1;

// Whether a process runs whose executable has the file name `fileName`.
// Systems that report a full path are asked about its file-name part. An
// empty name matches nothing, so no process is ever taken for WinLIRC by
// accident.
bool IsProcessRunning(ProcessSystem& system, std::wstring_view fileName);

// Terminates the first process of that name, and no other.
void KillProcess(ProcessSystem& system, std::wstring_view fileName);

// Terminates the process of that name once (it gets no chance to save
// anything; WinLIRC keeps nothing that needs it), then looks for it
// timing::kCloseLooks times, waiting timing::kCloseLook (handling messages)
// after each look. True when it
// is gone.
bool CloseApp(ProcessSystem& system, std::wstring_view fileName);

// kRefused: the file is there, but the system would not start it (it is no
// program, or may not be run).
enum class WinLircStart { kAlreadyRunning, kStarted, kNotFound, kRefused };

struct WinLircStartResult {
  WinLircStart outcome = WinLircStart::kNotFound;
  std::wstring refusal;  // the system's reason, when the outcome is kRefused
};

// Starts WinLIRC from `path` unless a process of its file name already runs;
// then `wasRunning` becomes true (and is never made false here), so that we
// leave alone at the end a WinLIRC we did not start.
WinLircStartResult StartWinLIRC(ProcessSystem& system, const std::wstring& path, bool& wasRunning);

}  // namespace tastwerk
