#include "flow/slow_host_watch.h"
#include "util/timings.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tastwerk {
namespace {

using State = SlowHostWatch::State;
using Step = SlowHostWatch::Step;

// A watch brought into a state the way a host brings it there, with the
// count of texts the host has taken so far.
struct Watched {
  SlowHostWatch watch;
  std::size_t written = 0;

  void LooksWithoutAText(int looks) {
    for (int look = 0; look < looks; ++look) watch.Look(written, false);
  }
};

constexpr int kNotYetStuck = timing::kLooksUntilStuck - 1;

// kWatchedLookShort and kRecoveredLookShort: one look without a text short
// of being stuck.
enum class Start { kNotWatched, kWatched, kWatchedLookShort, kStuck, kRecovered, kRecoveredLookShort };

Watched Reach(Start start) {
  Watched w;
  if (start == Start::kNotWatched) return w;
  w.watch.HostIsSlow(w.written);
  if (start == Start::kWatchedLookShort) w.LooksWithoutAText(kNotYetStuck);
  if (start == Start::kStuck || start == Start::kRecovered || start == Start::kRecoveredLookShort) {
    w.LooksWithoutAText(timing::kLooksUntilStuck);
    if (start != Start::kStuck) w.watch.Look(++w.written, false);
    if (start == Start::kRecoveredLookShort) w.LooksWithoutAText(kNotYetStuck);
  }
  return w;
}

enum class Event { kSlowNotice, kSameWriteAtTwoTicks, kLookTookEverything, kLookTookAText, kLookTookNone };

Step Happen(Watched& w, Event event) {
  switch (event) {
    case Event::kSlowNotice:
      return w.watch.HostIsSlow(w.written);
    case Event::kSameWriteAtTwoTicks:
      w.watch.WatchTick(w.written + 1, w.written);
      return w.watch.WatchTick(w.written + 1, w.written);
    case Event::kLookTookEverything:
      return w.watch.Look(++w.written, true);
    case Event::kLookTookAText:
      return w.watch.Look(++w.written, false);
    case Event::kLookTookNone:
      return w.watch.Look(w.written, false);
  }
  return Step::kNothing;
}

struct TransitionCase {
  Start start;
  Event event;
  State expectState;
  Step expectStep;
};

TEST(SlowHostWatch, EachEventInEachStateLeadsWhereTheTableInItsHeaderSays) {
  const TransitionCase cases[] = {
      {Start::kNotWatched, Event::kSlowNotice, State::kWatched, Step::kStartLooking},
      {Start::kNotWatched, Event::kSameWriteAtTwoTicks, State::kWatched, Step::kStartLooking},
      {Start::kNotWatched, Event::kLookTookEverything, State::kNotWatched, Step::kNothing},
      {Start::kNotWatched, Event::kLookTookAText, State::kNotWatched, Step::kNothing},
      {Start::kNotWatched, Event::kLookTookNone, State::kNotWatched, Step::kNothing},

      {Start::kWatched, Event::kSlowNotice, State::kWatched, Step::kNothing},
      {Start::kWatched, Event::kSameWriteAtTwoTicks, State::kWatched, Step::kNothing},
      {Start::kWatched, Event::kLookTookEverything, State::kNotWatched, Step::kStopLooking},
      {Start::kWatched, Event::kLookTookAText, State::kWatched, Step::kNothing},
      {Start::kWatched, Event::kLookTookNone, State::kWatched, Step::kNothing},
      {Start::kWatchedLookShort, Event::kLookTookNone, State::kStuck, Step::kReadOnDroppingTheNewest},
      {Start::kWatchedLookShort, Event::kSlowNotice, State::kWatched, Step::kNothing},

      {Start::kStuck, Event::kSlowNotice, State::kStuck, Step::kNothing},
      {Start::kStuck, Event::kSameWriteAtTwoTicks, State::kStuck, Step::kNothing},
      {Start::kStuck, Event::kLookTookEverything, State::kNotWatched, Step::kStopLooking},
      {Start::kStuck, Event::kLookTookAText, State::kRecovered, Step::kNothing},
      {Start::kStuck, Event::kLookTookNone, State::kStuck, Step::kReadOnDroppingTheNewest},

      {Start::kRecovered, Event::kSlowNotice, State::kRecovered, Step::kNothing},
      {Start::kRecovered, Event::kSameWriteAtTwoTicks, State::kRecovered, Step::kNothing},
      {Start::kRecovered, Event::kLookTookEverything, State::kNotWatched, Step::kStopLooking},
      {Start::kRecovered, Event::kLookTookAText, State::kRecovered, Step::kNothing},
      {Start::kRecovered, Event::kLookTookNone, State::kRecovered, Step::kNothing},
      {Start::kRecoveredLookShort, Event::kLookTookNone, State::kStuck, Step::kReadOnDroppingTheNewest},
  };
  for (const TransitionCase& c : cases) {
    Watched w = Reach(c.start);
    const Step step = Happen(w, c.event);
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(w.watch.state(), c.expectState) << "row " << row;
    EXPECT_EQ(step, c.expectStep) << "row " << row;
    EXPECT_EQ(w.watch.Stuck(), c.expectState == State::kStuck) << "row " << row;
  }
}

// The log says how long a stuck host has taken nothing; that time grows
// with every look that finds nothing taken, and starts again with a text.
TEST(SlowHostWatch, SaysHowLongTheHostHasTakenNoText) {
  struct TimeCase {
    const char* behaviour;
    int looksBefore;  // without a text, after the slow notice
    bool thenATextAndOneLook;
    std::chrono::milliseconds expected;
  };
  const TimeCase cases[] = {
      {"just stuck", timing::kLooksUntilStuck, false, timing::kStuckAfter},
      {"stuck for three looks more", timing::kLooksUntilStuck + 3, false,
       timing::kStuckAfter + 3 * timing::kStuckHostLook},
      {"took a text, then nothing for a look", timing::kLooksUntilStuck + 3, true, timing::kStuckHostLook},
  };
  for (const TimeCase& c : cases) {
    Watched w = Reach(Start::kWatched);
    w.LooksWithoutAText(c.looksBefore);
    if (c.thenATextAndOneLook) {
      w.watch.Look(++w.written, false);
      w.LooksWithoutAText(1);
    }
    EXPECT_EQ(w.watch.TookNothingFor(), c.expected) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
