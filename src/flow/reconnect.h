// How long to wait before the next attempt to reach WinLIRC. At boot WinLIRC
// often listens only seconds after we start, and it may be restarted while
// we run; we keep trying, gently, for as long as we run.
#pragma once

#include "util/timings.h"

namespace tastwerk {

class ReconnectDelay {
 public:
  static constexpr int kFirstMs = static_cast<int>(timing::kFirstReconnect.count());
  static constexpr int kLongestMs = static_cast<int>(timing::kLongestReconnect.count());

  // The pause before the next attempt: 250 ms, doubling up to 2 s.
  int Next() {
    const int delay = next_;
    next_ = next_ >= kLongestMs / 2 ? kLongestMs : next_ * 2;
    return delay;
  }
  // A connection was made: the next loss is retried quickly again.
  void Reset() { next_ = kFirstMs; }

 private:
  int next_ = kFirstMs;
};

}  // namespace tastwerk
