#include "winlirc/restarts.h"

#include "util/timings.h"

#include <gtest/gtest.h>

#include <vector>

namespace tastwerk {
namespace {

using namespace std::chrono_literals;
using Clock = WinLircRestarts::Clock;

// One end of WinLIRC, `after` its last start (or the end before, when it was
// not started again); it is started again if the verdict says so.
struct End {
  std::chrono::milliseconds after;
  std::uint32_t exitCode;
  WinLircEnd how;
  bool startAgain;
};

struct RestartCase {
  const char* behaviour;
  std::vector<End> ends;
};

// `end` as many times as a WinLIRC is started again within one window of
// starts, then `last`.
std::vector<End> UpToTheLimit(const End& end, const End& last) {
  std::vector<End> ends(timing::kWinLircStartsPerWindow - 1, end);
  ends.push_back(last);
  return ends;
}

TEST(WinLircRestarts, CrashesAreMendedAFewTimesInAWhileWhatTheUserEndedStaysEnded) {
  const End crash{60s, 0xC0000005, WinLircEnd::kCrashed, true};
  const End dies{100ms, 0xC0000135, WinLircEnd::kAtItsStart, true};
  const RestartCase cases[] = {
      {"a crash, then its user ends it", {crash, {60s, 0, WinLircEnd::kByUser, false}}},
      {"as many starts as one window allows, then no more",
       UpToTheLimit(crash, {60s, 0xC0000005, WinLircEnd::kCrashedTooOften, false})},
      {"dying at every start reaches the same limit", UpToTheLimit(dies, {1s, 3, WinLircEnd::kAtItsStart, false})},
      {"starts older than a window no longer count",
       UpToTheLimit(crash, {timing::kWinLircStartsWindow, 0xC0000005, WinLircEnd::kCrashed, true})},
      {"code 0 at its start is no crash",
       {{timing::kEndedAtItsStartWithin - 1ms, 0, WinLircEnd::kAtItsStart, false}}},
      {"once its start is over it had come up", {{timing::kEndedAtItsStartWithin, 1, WinLircEnd::kCrashed, true}}},
  };
  for (const RestartCase& c : cases) {
    WinLircRestarts restarts;
    Clock::time_point now{1h};
    restarts.Started(now);
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
      const End& end = c.ends[i];
      now += end.after;
      const WinLircEndVerdict verdict = restarts.Ended(end.exitCode, now);
      EXPECT_EQ(verdict.how, end.how) << c.behaviour << ", end " << i + 1;
      EXPECT_EQ(verdict.startAgain, end.startAgain) << c.behaviour << ", end " << i + 1;
      if (verdict.startAgain) restarts.Started(now);
    }
  }
}

TEST(WinLircRestarts, AnotherProgramChosenStartsTheCountAfresh) {
  WinLircRestarts restarts;
  Clock::time_point now{1h};
  for (int start = 0; start < timing::kWinLircStartsPerWindow; ++start) {
    restarts.Started(now);
    now += 60s;
  }
  EXPECT_FALSE(restarts.Ended(1, now).startAgain);
  restarts.Forget();
  restarts.Started(now);
  now += 60s;
  EXPECT_TRUE(restarts.Ended(1, now).startAgain);
}

}  // namespace
}  // namespace tastwerk
