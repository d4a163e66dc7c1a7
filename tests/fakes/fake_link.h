// WinLIRC's connection and the window's timers as the flow of presses sees
// them, one thread at a time: each read hands over the next piece that
// waits.
#pragma once

#include "app/press_flow.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tastwerk {

class FakeLink final : public PressFlow::Platform {
 public:
  std::deque<std::string> unread;  // each read takes one of these
  bool ended = false;              // once `unread` is read, the peer has ended
  bool attemptsStart = true;
  int connects = 0;
  int closes = 0;
  int reads = 0;
  int endsTold = 0;
  std::map<PressFlow::Timer, int> running;  // each timer's period
  std::vector<int> reconnectDelays;

  bool Connect() override {
    ++connects;
    return attemptsStart;
  }
  void CloseConnection() override { ++closes; }
  bool IsCurrent(std::uintptr_t) override { return true; }
  PressFlow::Read ReadSome(std::string& received) override {
    ++reads;
    if (unread.empty()) return ended ? PressFlow::Read::kEnded : PressFlow::Read::kAllRead;
    received += unread.front();
    unread.pop_front();
    return PressFlow::Read::kMaybeMore;
  }
  bool ReportByEvent() override { return true; }
  bool PeerHasEnded() override { return ended; }
  void TellEnd() override { ++endsTold; }
  void StartTimer(PressFlow::Timer timer, int ms) override {
    running[timer] = ms;
    if (timer == PressFlow::Timer::kReconnect) reconnectDelays.push_back(ms);
  }
  void StopTimer(PressFlow::Timer timer) override { running.erase(timer); }
  bool Runs(PressFlow::Timer timer) const { return running.count(timer) != 0; }
};

}  // namespace tastwerk
