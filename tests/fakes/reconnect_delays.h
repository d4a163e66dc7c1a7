// The pauses between attempts to reach WinLIRC, as a test expects them: the
// first one, then each twice the one before, up to the longest.
#pragma once

#include "util/timings.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace tastwerk::testing {

inline std::vector<std::chrono::milliseconds> DoublingReconnectDelays(int count) {
  std::vector<std::chrono::milliseconds> delays;
  auto next = timing::kFirstReconnect;
  for (int i = 0; i < count; ++i) {
    delays.push_back(next);
    next = std::min(2 * next, timing::kLongestReconnect);
  }
  return delays;
}

}  // namespace tastwerk::testing
