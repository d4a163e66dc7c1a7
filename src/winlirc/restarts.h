// Whether a WinLIRC that we started and that has ended is started again.
// A crash is mended the way a service manager mends a failing service: a
// second later, and only a few times in a while, so that a WinLIRC that
// cannot run is never started in a loop. Exit code 0 is a WinLIRC the user
// ended: it stays ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace tastwerk {

enum class WinLircEnd {
  kByUser,          // exit code 0, after it had come up
  kAtItsStart,      // within seconds of its start: it never came up
  kCrashed,         // any other exit code: started again
  kCrashedTooOften  // the same, once the starts of the last minutes are used up
};

struct WinLircEndVerdict {
  WinLircEnd how = WinLircEnd::kByUser;
  bool startAgain = false;
};

class WinLircRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  // Every start of a WinLIRC that we then watch, the first one included.
  void Started(Clock::time_point at);
  // Another program was chosen: what the old one did does not count.
  void Forget() { starts_.clear(); }
  // What to make of its end with `exitCode` at `at`; none when the system
  // would not say, which is no sign that the user ended it.
  WinLircEndVerdict Ended(std::optional<std::uint32_t> exitCode, Clock::time_point at);

 private:
  std::deque<Clock::time_point> starts_;  // those within the window, oldest first
};

}  // namespace tastwerk
