// The pauses between attempts to reach WinLIRC, as a test expects them: the
// first one, then each twice the one before, up to the longest.
#pragma once

#include "util/timings.h"

#include <algorithm>
#include <vector>

namespace tastwerk::testing {

inline std::vector<int> DoublingReconnectDelays(int count) {
  std::vector<int> delays;
  auto next = timing::kFirstReconnect;
  for (int i = 0; i < count; ++i) {
    delays.push_back(static_cast<int>(next.count()));
    next = std::min(2 * next, timing::kLongestReconnect);
  }
  return delays;
}

}  // namespace tastwerk::testing
