// The way to the host as the flow of presses and the module's life see it: it
// records what was handed over, and holds texts "in the queue" until the
// test lets the host take them.
#pragma once

#include "host/host_sender.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tastwerk {

class FakeSender final : public HostSender {
 public:
  // How many texts the queue holds before it has no room.
  std::size_t capacity = 1000;
  std::vector<std::wstring> sent;
  bool closed = false;
  // What WriteUnderWay says.
  std::size_t writeUnderWay = 0;
  Feeder* feeder = nullptr;

  bool Send(std::wstring payload) override {
    if (closed || waiting_ >= capacity) return false;
    sent.push_back(std::move(payload));
    ++waiting_;
    return true;
  }
  bool HasRoom() override { return waiting_ < capacity; }
  bool Idle() override { return waiting_ == 0; }
  void Close() override { closed = true; }
  std::size_t WrittenCount() override { return written_; }
  std::size_t WriteUnderWayNumber() override { return writeUnderWay; }
  void StartFeeding(Feeder& f) override { feeder = &f; }

  // The host takes `count` of the waiting texts.
  void Take(std::size_t count) {
    const std::size_t taken = count < waiting_ ? count : waiting_;
    waiting_ -= taken;
    written_ += taken;
  }

 private:
  std::size_t waiting_ = 0;
  std::size_t written_ = 0;
};

}  // namespace tastwerk
