// How much of everything a run does, and the few fixed times the
// measurements share. Portable, no Windows header.
#pragma once

#include "util/timings.h"

#include <chrono>
#include <cstddef>

namespace bench {

// The full run keeps to a few minutes on a machine with two cores.
struct Sizes {
  int runs;                    // of every measure, the programs taking turns
  std::size_t latencyPresses;  // per program and run
  // A run's presses come in rounds, the programs taking turns each round,
  // so that a spell of load on a shared machine falls on all of them
  // rather than on the one whose turn it was.
  int latencyRounds;
  int pressGapMs;
  std::size_t burstLines;
  std::size_t stallLines;
  int stallMs;
  int idleMs;
  int settleMs;  // a fresh process finishes starting before it is idle
  int startsPerRun;
};
inline constexpr Sizes kFullRun{3, 1000, 5, 3, 10'000, 10'000, 3000, 10'000, 2000, 10};
inline constexpr Sizes kSmokeRun{1, 200, 1, 2, 300, 300, 500, 1000, 300, 1};

// Tastwerk gives up waiting for a host that keeps its text after this long
// and writes anyway (timing::kEmptyWindowWait); a quiet spell longer than that
// means nothing more is coming.
inline constexpr std::chrono::milliseconds kQuietAfterStall{4000};
static_assert(kQuietAfterStall > tastwerk::timing::kEmptyWindowWait + tastwerk::timing::kHostPoll,
              "a quiet spell must outlast the longest a text waits for the host's window");
// Idle threads' context switches are read this often: a wake-up of a
// program under Wine takes well under a millisecond.
inline constexpr int kWakeupSampleMs = 2;
inline constexpr double kUs = 1e-3;  // nanoseconds to microseconds
inline constexpr double kMs = 1e-6;  // nanoseconds to milliseconds

}  // namespace bench
