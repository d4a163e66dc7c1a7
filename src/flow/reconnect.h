// How long to wait before the next attempt to reach WinLIRC. At boot WinLIRC
// often listens only seconds after we start, and it may be restarted while
// we run; we keep trying, gently, for as long as we run.
#pragma once

#include "util/timings.h"

#include <algorithm>
#include <chrono>

namespace tastwerk {

class ReconnectDelay {
 public:
  // The pause before the next attempt: timing::kFirstReconnect, doubling up
  // to timing::kLongestReconnect.
  std::chrono::milliseconds Next() {
    const std::chrono::milliseconds delay = next_;
    next_ = std::min(2 * next_, timing::kLongestReconnect);
    return delay;
  }
  // A connection was made: the next loss is retried quickly again.
  void Reset() { next_ = timing::kFirstReconnect; }

 private:
  std::chrono::milliseconds next_ = timing::kFirstReconnect;
};

}  // namespace tastwerk
