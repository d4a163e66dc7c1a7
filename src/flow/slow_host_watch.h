// Whether a host that is slow to take texts is stuck: the watch of a slow
// host as one small state machine. It counts; the flow of presses acts on
// what it says (starts and stops the looks, reads on past the host) and
// gives it what the host channel says.
//
// What each event does in each state ("-": nothing):
//
//   state       | slow notice, or one write  | look: the host took  | look: it took | look: it took
//               | over a whole watch tick    | everything           | a text        | none
//   ------------+----------------------------+----------------------+---------------+--------------------
//   not watched | watched, count 0; looks    | -                    | -             | -
//               | start                      |                      |               |
//   watched     | -                          | not watched; looks   | count 0       | count + 1; at
//               |                            | stop                 |               | kLooksUntilStuck:
//               |                            |                      |               | stuck, read on
//   stuck       | -                          | not watched; looks   | recovered,    | read on again
//               |                            | stop                 | count 0       |
//   recovered   | -                          | not watched; looks   | count 0       | count + 1; at
//               |                            | stop                 |               | kLooksUntilStuck:
//               |                            |                      |               | stuck, read on
//
// "The host took everything" is checked before "it took a text". The end of
// WinLIRC's connection changes no state: it asks Stuck(), whether the host
// is stuck now, and only then keeps no more than a bounded backlog. The
// write under way at the last watch tick is kept in every state, so that a
// write that began before a watch is still measured from its first tick.
#pragma once

#include "util/timings.h"

#include <cstddef>

namespace tastwerk {

class SlowHostWatch {
 public:
  enum class State {
    kNotWatched,  // the host takes texts as they come
    kWatched,     // slow to take a text: looked at every timing::kStuckHostLook
    kStuck,       // no text taken for timing::kLooksUntilStuck looks in a row: WinLIRC is read on without it
    kRecovered,   // took a text again after it was stuck: looked at as before, until it has taken all
  };
  // What the flow is to do after an event.
  enum class Step { kNothing, kStartLooking, kStopLooking, kReadOnDroppingTheNewest };

  // The host channel says the host did not take a text at once, or texts
  // filled its queue. `written` as HostSender::WrittenCount says.
  Step HostIsSlow(std::size_t written);
  // Every timing::kHostWatch, with the write under way as HostSender::WriteUnderWayNumber says
  // (0: none). The same write at two ticks kept the host inside it for a
  // whole tick, which no slow notice tells.
  Step WatchTick(std::size_t writeUnderWay, std::size_t written);
  // Every timing::kStuckHostLook while watched. `tookEverything`: nothing waits for the
  // host, here or in the channel, and nothing is being written.
  Step Look(std::size_t written, bool tookEverything);

  State state() const { return state_; }
  bool Watching() const { return state_ != State::kNotWatched; }
  bool Stuck() const { return state_ == State::kStuck; }
  // How long the host has taken no text, to a look: the looks in a row
  // that found nothing taken.
  std::chrono::milliseconds TookNothingFor() const { return looksWithoutProgress_ * timing::kStuckHostLook; }

 private:
  Step StartWatching(std::size_t written);

  State state_ = State::kNotWatched;
  int looksWithoutProgress_ = 0;
  std::size_t writtenAtLastLook_ = 0;
  std::size_t writeAtLastTick_ = 0;
};

}  // namespace tastwerk
