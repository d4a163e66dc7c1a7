#include "flow/slow_host_watch.h"

namespace tastwerk {

SlowHostWatch::Step SlowHostWatch::HostIsSlow(std::size_t written) {
  // One watch at a time: a notice for each text of a slow host must not
  // start the count again.
  if (Watching()) return Step::kNothing;
  return StartWatching(written);
}

SlowHostWatch::Step SlowHostWatch::WatchTick(std::size_t writeUnderWay, std::size_t written) {
  const bool oneWriteTheWholeTick = writeUnderWay != 0 && writeUnderWay == writeAtLastTick_;
  writeAtLastTick_ = writeUnderWay;
  return oneWriteTheWholeTick ? HostIsSlow(written) : Step::kNothing;
}

SlowHostWatch::Step SlowHostWatch::Look(std::size_t written, bool tookEverything) {
  if (!Watching()) return Step::kNothing;  // a look that was on its way when the watch ended
  if (tookEverything) {
    state_ = State::kNotWatched;
    return Step::kStopLooking;
  }
  if (written != writtenAtLastLook_) {
    writtenAtLastLook_ = written;
    looksWithoutProgress_ = 0;
    if (state_ == State::kStuck) state_ = State::kRecovered;
    return Step::kNothing;
  }
  // Counted on while stuck, so that the log can say how long the host has
  // taken nothing.
  ++looksWithoutProgress_;
  if (state_ != State::kStuck && looksWithoutProgress_ < timing::kLooksUntilStuck) return Step::kNothing;
  state_ = State::kStuck;
  return Step::kReadOnDroppingTheNewest;
}

SlowHostWatch::Step SlowHostWatch::StartWatching(std::size_t written) {
  state_ = State::kWatched;
  looksWithoutProgress_ = 0;
  writtenAtLastLook_ = written;
  return Step::kStartLooking;
}

}  // namespace tastwerk
