// WinLIRC's connection and the window's timers as the flow of presses sees
// them, one thread at a time: each read hands over the next piece that
// waits. The window's clock is the test's: Pass moves it on and fires the
// flow's timers as they fall due, and the host watch as the window
// object does.
#pragma once

#include "flow/press_flow.h"
#include "util/timings.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tastwerk {

class FakeLink final : public PressFlow::Platform, public Connection {
 public:
  std::deque<std::string> unread;  // each read takes one of these
  bool ended = false;              // once `unread` is read, the peer has ended
  bool attemptsStart = true;
  int connects = 0;
  std::vector<std::uint16_t> ports;  // each attempt's
  int closes = 0;
  int reads = 0;
  int endsTold = 0;
  std::map<PressFlow::Timer, std::chrono::milliseconds> running;  // each timer's period
  std::vector<std::chrono::milliseconds> reconnectDelays;
  std::chrono::milliseconds now{0};  // on the window's clock

  bool Connect(std::uint16_t port) override {
    ++connects;
    ports.push_back(port);
    return attemptsStart;
  }
  void CloseConnection() override { ++closes; }
  bool IsCurrent(std::uintptr_t) override { return true; }
  std::uintptr_t Current() override { return 1; }
  PressFlow::Read ReadSome(std::string& received) override {
    ++reads;
    if (unread.empty()) return ended ? PressFlow::Read::kEnded : PressFlow::Read::kAllRead;
    received += unread.front();
    unread.pop_front();
    return PressFlow::Read::kMaybeMore;
  }
  bool ReportByEvent() override { return true; }
  bool PeerHasEnded() override { return ended; }
  bool endNoticesGetThrough = true;
  Notice ConnectionEnded() override {
    return Notice(
        [](void* link, unsigned, std::uintptr_t) {
          auto& self = *static_cast<FakeLink*>(link);
          ++self.endsTold;
          return self.endNoticesGetThrough;
        },
        this, 0);
  }
  void StartTimer(PressFlow::Timer timer, std::chrono::milliseconds period) override {
    running[timer] = period;
    due_[timer] = now + period;
    if (timer == PressFlow::Timer::kReconnect) reconnectDelays.push_back(period);
  }
  void StopTimer(PressFlow::Timer timer) override { running.erase(timer); }
  bool Runs(PressFlow::Timer timer) const { return running.count(timer) != 0; }

  // Lets `duration` pass on the window's thread: every timer that falls due
  // meanwhile fires, in the order of the clock, and so does the host watch
  // every timing::kHostWatch from 0.
  void Pass(PressFlow& flow, std::chrono::milliseconds duration) {
    const std::chrono::milliseconds end = now + duration;
    for (;;) {
      std::chrono::milliseconds next = nextWatchTick_;
      const PressFlow::Timer* timer = nullptr;
      for (const auto& [which, period] : running) {
        if (due_[which] < next) {
          next = due_[which];
          timer = &which;
        }
      }
      if (next > end) break;
      now = next;
      if (timer) {
        const PressFlow::Timer fired = *timer;
        due_[fired] += running[fired];
        flow.OnTimer(fired);
      } else {
        nextWatchTick_ += timing::kHostWatch;
        flow.OnHostWatchTick();
      }
    }
    now = end;
  }

 private:
  std::map<PressFlow::Timer, std::chrono::milliseconds> due_;
  std::chrono::milliseconds nextWatchTick_ = timing::kHostWatch;
};

}  // namespace tastwerk
