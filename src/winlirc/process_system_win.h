// The process list, process start and termination, for WinLIRC's supervision.
#pragma once

#include "util/unique_handle_win.h"
#include "winlirc/supervision.h"

namespace tastwerk {

class Win32ProcessSystem final : public ProcessSystem {
 public:
  std::vector<ProcessEntry> ListProcesses() override;
  void Terminate(std::uint32_t processId, std::uint32_t exitCode) override;
  bool FileExists(const std::wstring& path) override;
  std::optional<std::wstring> StartMinimized(const std::wstring& path) override;
  bool SameFileName(std::wstring_view a, std::wstring_view b) override;
  void PumpMessages() override;
  void Wait(std::chrono::milliseconds duration) override;

  // The process that the last successful start made, for its watch; empty
  // once taken.
  UniqueHandle TakeStartedProcess() { return std::move(started_); }

 private:
  UniqueHandle started_;
};

}  // namespace tastwerk
