// A host window for the core's tests: it holds a text for a given number of
// polls, and records what the channel did, in order.
#pragma once

#include "host/host_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tastwerk {

class FakeHost final : public HostChannel::Port {
 public:
  // How many polls find a just-written text still there (-1: forever).
  int pollsUntilTaken = 0;
  // Runs inside a wait, as a message handler would.
  std::function<void(int waitNumber)> duringWait;

  std::vector<std::wstring> written;
  int waits = 0;
  int polls = 0;
  std::vector<int> waitsBeforeWrite;  // waits since the previous write

  bool HostHoldsText() override {
    ++polls;
    if (!holding_) return false;
    if (pollsUntilTaken >= 0 && heldPolls_++ >= pollsUntilTaken) holding_ = false;
    return holding_;
  }
  void WriteText(const std::wstring& frame) override {
    written.push_back(frame);
    waitsBeforeWrite.push_back(waits - waitsAtLastWrite_);
    waitsAtLastWrite_ = waits;
    holding_ = pollsUntilTaken != 0;
    heldPolls_ = 0;
  }
  void Wait(int ms) override {
    EXPECT_EQ(ms, HostChannel::kPollIntervalMs);
    ++waits;
    if (duringWait) duringWait(waits);
  }
  void HoldText() { holding_ = true; }

 private:
  bool holding_ = false;
  int heldPolls_ = 0;
  int waitsAtLastWrite_ = 0;
};

}  // namespace tastwerk
