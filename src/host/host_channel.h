// Delivers texts into the host's window one at a time, each only after the
// host has taken the one before (its window is empty again), or after the
// host has had 2.55 s to take it.
//
// A host can be busy for seconds (loading its music library) or hang. A
// write into a window that does not answer either waits until the host
// handles it, or gives up after a timeout; and what becomes of a message
// whose timed send gave up is not the same everywhere: the Win32
// documentation does not say, and Wine withdraws it if the host has not
// begun to handle it but lets it run if it has. So a timed write that gave
// up may or may not arrive: retried, it could come twice, and not retried,
// not at all. So texts are written by a
// thread of the channel's own, which waits for each write as long as the
// host needs and never gives one up, while the program's window thread only
// queues texts and never waits for the host at all.
#pragma once

#include "host/host_sender.h"
#include "util/log.h"
#include "util/wait_lock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tastwerk {

class HostChannel final : public HostSender {
 public:
  using Clock = std::chrono::steady_clock;

  // The host takes a text within a few milliseconds. After 255 polls 10 ms
  // apart we stop waiting and write anyway, replacing the text it did not
  // take, so a host that never empties its window delays each text by a
  // bounded time. The bound is counted by the clock: a poll that the host
  // answers slowly must not stretch it.
  static constexpr std::chrono::milliseconds kPollInterval{10};
  static constexpr std::chrono::milliseconds kEmptyWindowWait = 255 * kPollInterval;
  // A held button repeats about every 108 ms, so 64 texts are several seconds
  // of presses: more than any host hiccup that still deserves to be caught up.
  static constexpr std::size_t kMaxQueued = 64;

  // What the channel needs of the platform. Called on the channel's thread
  // only, one call at a time.
  class Port {
   public:
    virtual ~Port() = default;
    // Whether the host's window holds a text, asked with at most `timeout`
    // for the answer; nothing when the host did not answer in time. A
    // window that does not exist reads as empty.
    virtual std::optional<bool> HostHoldsText(std::chrono::milliseconds timeout) = 0;
    // Returns once the host has handled the text or its window is gone,
    // however long that takes.
    virtual void WriteText(const std::wstring& frame) = 0;
    // The pause between two polls.
    virtual void Pause(std::chrono::milliseconds duration) = 0;
    virtual Clock::time_point Now() = 0;
    // A full queue has drained to half; tells the window thread so
    // (HasRoom). Half, so that a long burst wakes it once per 32 texts,
    // not once per text.
    virtual void RoomAgain() = 0;
  };

  // The log is shared with the thread, which may outlive the channel.
  HostChannel(std::shared_ptr<Port> port, std::int32_t ownHandle, std::shared_ptr<Log> log);
  // Does not wait for a write that a hung host holds up: the thread is left
  // to end on its own, and with the process.
  ~HostChannel() override;
  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

  void Send(std::wstring payload) override;
  bool HasRoom() override;
  void Close() override;

  std::size_t WrittenCount() override;

 private:
  // Shared with the thread, which may outlive the channel.
  struct State {
    WaitLock mutex;
    WakeUp changed;
    std::deque<std::wstring> queue;
    std::size_t written = 0;
    bool roomWanted = false;
    bool closed = false;
  };

  enum class HostWas { kFree, kHoldingText, kSilent, kClosed };
  static void Deliver(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                      const std::shared_ptr<Log>& log, std::int32_t ownHandle);
  // Polls until the host's window is empty or kEmptyWindowWait has passed;
  // says what the host did meanwhile, or that the channel was closed.
  static HostWas WaitUntilHostIsFree(State& state, Port& port);
  static void LogWrite(Log& log, const std::wstring& frame, HostWas host, Clock::duration waited);

  const std::shared_ptr<State> state_ = std::make_shared<State>();
  const std::shared_ptr<Port> port_;
  const std::shared_ptr<Log> log_;
  const std::int32_t ownHandle_;
  // Started with the first text: the settings window never sends one.
  std::thread thread_;
};

}  // namespace tastwerk
