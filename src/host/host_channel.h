// Delivers texts into the host's window one at a time, each only after the
// host has taken the one before (its window is empty again).
//
// Waiting for the host pumps window messages, so a button event can arrive
// and ask to send while an earlier text is still waiting. Such a text goes
// behind the waiting one in a queue that only the outermost call drains:
// sends never overtake each other and never nest, however long the host
// stalls. The queue is bounded, so a host that stops reading cannot make us
// grow without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace tastwerk {

class HostChannel {
 public:
  // The host takes a text within a few milliseconds; after 255 polls 10 ms
  // apart (about 2.5 s) we stop waiting and write anyway, replacing the text
  // it did not take, so a stalled host delays each text by a bounded time.
  static constexpr int kMaxPolls = 255;
  static constexpr int kPollIntervalMs = 10;
  // A held button repeats about every 108 ms, so 64 texts are several seconds
  // of presses: more than any host hiccup that still deserves to be caught up.
  static constexpr std::size_t kMaxQueued = 64;

  // What the channel needs of the platform.
  class Port {
   public:
    virtual ~Port() = default;
    virtual bool HostHoldsText() = 0;
    virtual void WriteText(const std::wstring& frame) = 0;
    // Sleeps while window messages keep being handled.
    virtual void Wait(int ms) = 0;
  };

  HostChannel(Port& port, std::int32_t ownHandle) : port_(port), ownHandle_(ownHandle) {}
  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

  // Queues `payload` and delivers everything queued, unless a delivery is
  // already under way further up the stack, which will then deliver it.
  void SendToHost(std::wstring payload);

  // Puts `payload` behind the waiting texts without delivering. False when
  // the queue is full (the text is dropped) or the channel is closed.
  bool Enqueue(std::wstring payload);

  // Delivers the queued texts in order; returns at once when another
  // delivery is already under way or the channel is closed.
  void Drain();

  // The window is going away: drop what waits and never write again, even
  // from a delivery that is pausing further up the stack right now.
  void Close();

  // Called each time the outermost delivery has finished, so that whoever
  // held texts back while the queue was busy can hand them over now.
  void SetOnIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }

  std::size_t QueuedCount() const { return queue_.size(); }
  std::size_t DroppedCount() const { return dropped_; }

 private:
  // Polls until the host's window is empty or the polls run out. False when
  // the channel was closed meanwhile.
  bool WaitUntilHostIsFree();

  Port& port_;
  const std::int32_t ownHandle_;
  std::deque<std::wstring> queue_;
  std::size_t dropped_ = 0;
  std::function<void()> onIdle_;
  bool draining_ = false;
  bool closed_ = false;
};

}  // namespace tastwerk
