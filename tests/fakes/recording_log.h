// The diagnostic log for the core's tests: off, or on and keeping its lines.
#pragma once

#include "util/log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tastwerk {

class RecordingLog final : public Log {
 public:
  explicit RecordingLog(bool on = false) : on_(on) {}
  bool on() const override { return on_; }
  void TurnOn() { on_ = true; }
  void Write(std::wstring_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  }
  std::vector<std::wstring> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The lines that start with `prefix`, in order.
  std::vector<std::wstring> LinesStartingWith(std::wstring_view prefix) {
    std::vector<std::wstring> found;
    for (const std::wstring& line : lines()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

 private:
  bool on_;
  std::mutex mutex_;
  std::vector<std::wstring> lines_;
};

inline std::shared_ptr<RecordingLog> NoLog() { return std::make_shared<RecordingLog>(); }

}  // namespace tastwerk
