#include "host/host_channel.h"

#include "host/frame.h"

namespace tastwerk {

void HostChannel::SendToHost(std::wstring payload) {
  Enqueue(std::move(payload));
  Drain();
}

bool HostChannel::Enqueue(std::wstring payload) {
  if (closed_) return false;
  if (queue_.size() >= kMaxQueued) {
    ++dropped_;
    return false;
  }
  queue_.push_back(std::move(payload));
  return true;
}

void HostChannel::Drain() {
  if (draining_ || closed_) return;
  {
    draining_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{draining_};
    while (!closed_ && !queue_.empty()) {
      const std::wstring frame = BuildFrame(ownHandle_, queue_.front());
      queue_.pop_front();
      if (!WaitUntilHostIsFree()) return;
      port_.WriteText(frame);
    }
  }
  if (onIdle_ && !closed_) onIdle_();
}

void HostChannel::Close() {
  closed_ = true;
  queue_.clear();
}

bool HostChannel::WaitUntilHostIsFree() {
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    if (!port_.HostHoldsText()) break;
    port_.Wait(kPollIntervalMs);
    if (closed_) return false;
  }
  return !closed_;
}

}  // namespace tastwerk
