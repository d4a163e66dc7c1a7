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
//
// A press should reach the host as soon as it can, and handing a text from
// one thread to another costs a wake-up of the other thread each time. So
// the channel's thread fetches presses itself: whenever its queue is empty
// it asks its feeder for more (the feeder reads WinLIRC and sends on this
// same thread), and sleeps until a text is sent from elsewhere or the feeder
// may have news.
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

  // What gives the channel texts on its own thread.
  class Feeder {
   public:
    virtual ~Feeder() = default;
    // Called on the channel's thread whenever its queue is empty, never
    // after Close has returned; may Send. Must not wait for the host.
    virtual void Feed() = 0;
  };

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
    // Sleeps until Wake, or until the feeder may have something; may also
    // return for nothing.
    virtual void WaitForWork() = 0;
    // Ends a WaitForWork that is under way, or the next one. Called on any
    // thread.
    virtual void Wake() = 0;
    // The host did not take a text at once: tells the window thread, which
    // then watches whether the host is stuck.
    virtual void HostIsSlow() = 0;
  };

  // The log is shared with the thread, which may outlive the channel.
  HostChannel(std::shared_ptr<Port> port, std::int32_t ownHandle, std::shared_ptr<Log> log);
  // Does not wait for a write that a hung host holds up: the thread is left
  // to end on its own, and with the process.
  ~HostChannel() override;
  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

  // From now on the thread asks `feeder` for texts whenever its queue is
  // empty, until Close.
  void StartFeeding(Feeder& feeder);

  void Send(std::wstring payload) override;
  bool HasRoom() override;
  bool Idle() override;
  // Also waits for a Feed under way to end, which never waits for the host.
  void Close() override;

  std::size_t WrittenCount() override;

 private:
  // Shared with the thread, which may outlive the channel.
  struct State {
    WaitLock mutex;
    std::deque<std::wstring> queue;
    std::size_t written = 0;
    bool writing = false;
    bool closed = false;
    std::thread::id thread;  // the channel's, once it runs
    Feeder* feeder = nullptr;
    // Held while the feeder runs, so that Close can wait for it to end.
    WaitLock feeding;
  };

  enum class HostWas { kFree, kHoldingText, kSilent, kClosed };
  static void Run(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                  const std::shared_ptr<Log>& log, std::int32_t ownHandle);
  static void Deliver(State& state, Port& port, Log& log, const std::wstring& frame);
  // Lets the feeder send; false once the channel is closed.
  static bool Feed(State& state);
  void StartThread();
  // Polls until the host's window is empty or kEmptyWindowWait has passed;
  // says what the host did meanwhile, or that the channel was closed.
  static HostWas WaitUntilHostIsFree(State& state, Port& port);
  static void LogWrite(Log& log, const std::wstring& frame, HostWas host, Clock::duration waited);

  const std::shared_ptr<State> state_ = std::make_shared<State>();
  const std::shared_ptr<Port> port_;
  const std::shared_ptr<Log> log_;
  const std::int32_t ownHandle_;
  // Started with the first text or the feeder: the settings window has
  // neither.
  std::thread thread_;
};

}  // namespace tastwerk
