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
  // What became of a start: the process, or why there is none (the call
  // that failed, the system's error and the command line), for a test's
  // failure message.
  struct Started;

  // Starts `commandLine`; with `withStdin` its standard input is a pipe that
  // WriteLine feeds.
  static Started TryStart(const std::wstring& commandLine, bool withStdin = false);
  static std::optional<ChildProcess> Start(const std::wstring& commandLine, bool withStdin = false);

  ChildProcess(ChildProcess&& other) noexcept;
  // The child held so far is ended first: it may hold a port or a file
  // that the next one needs.
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ~ChildProcess();

  bool WriteLine(const std::string& line);
  // The exit code, once the process has ended within `deadline`.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds deadline) const;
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

struct ChildProcess::Started {
  std::optional<ChildProcess> process;
  std::string failure;  // empty once started
};

}  // namespace tastwerk::testing
