// A program a test starts and must end again: it is terminated, by its own
// handle, when the test lets go of it, so a failing test leaves nothing behind.
#pragma once

#include "util/unique_handle_win.h"

#include <chrono>
#include <optional>
#include <string>

namespace tastwerk::testing {

class ChildProcess {
 public:
  // Starts `commandLine`; with `withStdin` its standard input is a pipe that
  // WriteLine feeds.
  static std::optional<ChildProcess> Start(const std::wstring& commandLine, bool withStdin = false);

  ChildProcess(ChildProcess&&) = default;
  ChildProcess& operator=(ChildProcess&&) = default;
  ~ChildProcess();

  bool WriteLine(const std::string& line);
  // The exit code, once the process has ended within `deadline`.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds deadline);
  bool IsRunning() const;
  void Terminate();
  DWORD id() const { return id_; }
  HANDLE handle() const { return process_.get(); }

 private:
  ChildProcess() = default;
  UniqueHandle process_;
  UniqueHandle stdinWrite_;
  DWORD id_ = 0;
};

}  // namespace tastwerk::testing
