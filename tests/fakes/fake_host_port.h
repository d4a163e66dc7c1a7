// The host's window as the host channel's thread sees it, on a clock of its
// own: pauses and slow answers move the clock on without taking real time,
// so that the wait for an empty window is checked to the millisecond in no time.
#pragma once

#include "host/host_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tastwerk {

class FakeHostPort final : public HostChannel::Port {
 public:
  using ms = std::chrono::milliseconds;

  struct Write {
    std::wstring frame;
    ms waited;  // from the first poll for this text to its write
    int polls;
    bool afterClose;  // begun after the test saw Close return
  };

  // How many polls find a just-written text still there (-1: forever).
  int pollsUntilTaken = 0;
  // How long the host takes to answer a poll.
  ms pollCost{0};
  // While set, a write waits, as it does for a host busy with other work.
  bool holdWrites = false;
  // Told on the channel's thread when it says the host is slow.
  std::function<void()> onHostSlow;

  std::optional<bool> HostHoldsText(ms timeout) override {
    std::unique_lock lock(mutex_);
    ++pollsBegun_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holdPolls_; });
    if (polls_ == 0) firstPoll_ = now_;
    ++polls_;
    changed_.notify_all();
    if (pollCost > timeout) {
      now_ += timeout;
      return std::nullopt;
    }
    now_ += pollCost;
    if (!holding_) return false;
    if (pollsUntilTaken >= 0 && heldPolls_++ >= pollsUntilTaken) holding_ = false;
    return holding_;
  }
  void WriteText(const std::wstring& frame, WaitLock& handOver) override TW_RELEASE(handOver) {
    std::unique_lock lock(mutex_);
    ++writesBegun_;
    changed_.notify_all();
    // As if the thread lost the processor just before the write went out.
    changed_.wait(lock, [&] { return !holdHandOver_; });
    handOver.unlock();
    const bool afterClose = closeReturned_;
    changed_.wait(lock, [&] { return !holdWrites; });
    writes_.push_back(
        {frame, polls_ ? std::chrono::duration_cast<ms>(now_ - firstPoll_) : ms{0}, polls_, afterClose});
    polls_ = 0;
    holding_ = pollsUntilTaken != 0;
    heldPolls_ = 0;
    changed_.notify_all();
  }
  void Pause(ms duration) override {
    std::unique_lock lock(mutex_);
    EXPECT_LE(duration, timing::kHostPoll);
    ++pausesBegun_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holdPauses_; });
    now_ += duration;
  }
  HostChannel::Clock::time_point Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  // Two auto-reset events, as on Windows: a wake-up and the socket's; a
  // wait that ends takes one of them.
  void WaitForWork() override {
    std::unique_lock lock(mutex_);
    sleeping_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return woken_ || socketSignalled_; });
    if (woken_) {
      woken_ = false;
    } else {
      socketSignalled_ = false;
    }
    sleeping_ = false;
    ++wakeUps_;
  }
  void Wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
  }
  Notice HostIsSlow() override {
    return Notice(
        [](void* port, unsigned, std::uintptr_t) {
          auto& self = *static_cast<FakeHostPort*>(port);
          {
            std::lock_guard lock(self.mutex_);
            ++self.slowNotices_;
            self.changed_.notify_all();
          }
          if (self.onHostSlow) self.onHostSlow();
          return true;
        },
        this, 0);
  }

  // The socket's event, as the system sets and resets it.
  void SignalSocket() {
    std::lock_guard lock(mutex_);
    socketSignalled_ = true;
    changed_.notify_all();
  }
  void ResetSocketSignal() {
    std::lock_guard lock(mutex_);
    socketSignalled_ = false;
  }

  // Called on the test's thread.
  void HoldText() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // While set, a pause between polls lasts, so that the test can act
  // while the channel waits for the host.
  void SetHoldPauses(bool hold) {
    std::lock_guard lock(mutex_);
    holdPauses_ = hold;
    changed_.notify_all();
  }
  // While set, a poll waits for its answer.
  void SetHoldPolls(bool hold) {
    std::lock_guard lock(mutex_);
    holdPolls_ = hold;
    changed_.notify_all();
  }
  // While set, a write that the channel has decided on does not go out.
  void SetHoldHandOver(bool hold) {
    std::lock_guard lock(mutex_);
    holdHandOver_ = hold;
    changed_.notify_all();
  }
  void NoteCloseReturned() {
    std::lock_guard lock(mutex_);
    closeReturned_ = true;
  }
  void SetHoldWrites(bool hold) {
    std::lock_guard lock(mutex_);
    holdWrites = hold;
    changed_.notify_all();
  }
  // Waits (for real, with a generous deadline) until `predicate` holds of
  // this port, and returns whether it did.
  template <typename Predicate>
  bool WaitFor(Predicate predicate) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return predicate(*this); });
  }
  bool WaitForWrites(std::size_t count) {
    return WaitFor([count](const FakeHostPort& port) { return port.writes_.size() >= count; });
  }
  std::vector<Write> writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  std::vector<std::wstring> frames() {
    std::vector<std::wstring> frames;
    for (const Write& write : writes()) frames.push_back(write.frame);
    return frames;
  }
  int writesBegun() {
    std::lock_guard lock(mutex_);
    return writesBegun_;
  }
  int slowNotices() {
    std::lock_guard lock(mutex_);
    return slowNotices_;
  }

  // Read inside WaitFor's predicate, under the lock.
  std::vector<Write> writes_;
  int writesBegun_ = 0;
  int slowNotices_ = 0;
  bool sleeping_ = false;  // in WaitForWork
  // In WaitForWork with nothing pending; read in WaitFor's predicate.
  bool asleep() const { return sleeping_ && !woken_ && !socketSignalled_; }
  int pausesBegun_ = 0;
  int pollsBegun_ = 0;
  int wakeUps_ = 0;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  HostChannel::Clock::time_point now_{std::chrono::hours(1)};
  HostChannel::Clock::time_point firstPoll_{};
  bool holdPauses_ = false;
  bool holdPolls_ = false;
  bool holdHandOver_ = false;
  bool closeReturned_ = false;
  bool woken_ = false;
  bool socketSignalled_ = false;
  bool holding_ = false;
  int heldPolls_ = 0;
  int polls_ = 0;
};

}  // namespace tastwerk
