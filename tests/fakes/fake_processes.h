// A process list the core's tests control.
#pragma once

#include "winlirc/supervision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace tastwerk {

// A process list the test controls, recording what was done to it.
class FakeProcesses final : public ProcessSystem {
 public:
  std::vector<ProcessEntry> processes;
  std::vector<std::wstring> files;
  bool processesIgnoreTermination = false;
  int endsAfterWaits = -1;  // a terminated process disappears after this many waits
  std::optional<std::wstring> refusal;  // when set, the system refuses every start with these words

  std::vector<std::uint32_t> terminated;
  std::vector<std::wstring> started;  // every start asked for, refused or not
  std::vector<std::wstring>* log = nullptr;  // when set, starts go there too, in order with the rest
  int pumps = 0;
  int waits = 0;
  int looks = 0;

  std::vector<ProcessEntry> ListProcesses() override {
    ++looks;
    return processes;
  }
  void Terminate(std::uint32_t id, std::uint32_t exitCode) override {
    EXPECT_EQ(exitCode, 1u);
    terminated.push_back(id);
    if (!processesIgnoreTermination && endsAfterWaits == 0) Remove(id);
  }
  bool FileExists(const std::wstring& path) override {
    return std::find(files.begin(), files.end(), path) != files.end();
  }
  std::optional<std::wstring> StartMinimized(const std::wstring& path) override {
    started.push_back(path);
    if (log) log->push_back(L"start " + path);
    return refusal;
  }
  // The system's comparison for the names these tests use, which are ASCII.
  bool SameFileName(std::wstring_view a, std::wstring_view b) override {
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
  }
  std::function<void()> duringPump;  // a message handler running while waiting messages are handled
  void PumpMessages() override {
    ++pumps;
    if (duringPump) duringPump();
  }
  std::function<void()> duringWait;  // a message handler running inside the wait

  void Wait(std::chrono::milliseconds duration) override {
    EXPECT_EQ(duration, timing::kCloseLook);
    ++waits;
    if (duringWait) duringWait();
    if (!processesIgnoreTermination && !terminated.empty() && waits == endsAfterWaits) Remove(terminated.back());
  }

 private:
  void Remove(std::uint32_t id) {
    processes.erase(std::remove_if(processes.begin(), processes.end(), [&](auto& p) { return p.id == id; }),
                    processes.end());
  }
};

}  // namespace tastwerk
