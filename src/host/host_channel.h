// Delivers texts into the host's window one at a time, each only after the
// host has taken the one before (its window is empty again), or after the
// host has had timing::kEmptyWindowWait to take it.
//
// A write into a window that does not answer either waits until the host
// handles it, or gives up after a timeout, and the Win32 documentation does
// not say what becomes of a message whose timed send gave up: it may still
// arrive, or not. So texts are written by a thread of the channel's own that
// waits for each write as long as the host needs, and the window thread
// never waits for the host. That thread also fetches the presses itself
// (its Feeder), so that a press needs no hand-over between threads.
#pragma once

#include "host/host_sender.h"
#include "util/log.h"
#include "util/notice.h"
#include "util/thread_check.h"
#include "util/timings.h"
#include "util/wait_lock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tastwerk {

// The text written into the host's window: our own box's handle, so the host
// knows where to answer, then "|", then the payload, which may itself hold a
// "|" (the digit command), so the host reads the handle up to the first "|".
std::wstring BuildFrame(std::int32_t ownHandle, std::wstring_view payload);

class HostChannel final : public HostSender {
 public:
  using Clock = std::chrono::steady_clock;

  // A host that never empties its window delays each text by a bounded
  // time, timing::kEmptyWindowWait, asked every timing::kHostPoll. The bound
  // is counted by the clock: a poll that the host answers slowly must not
  // stretch it.
  // A held button repeats about every 108 ms, so kMaxQueued texts are
  // several seconds of presses: more than any host hiccup that still deserves to be caught up.
  static constexpr std::size_t kMaxQueued = 64;

  // What the channel needs of the platform. Called on the channel's thread
  // only, one call at a time, except for Wake.
  class Port {
   public:
    virtual ~Port() = default;
    // Whether the host's window holds a text, asked with at most `timeout`
    // for the answer; nothing when the host did not answer in time. A
    // window that does not exist reads as empty.
    virtual std::optional<bool> HostHoldsText(std::chrono::milliseconds timeout) = 0;
    // Lets `handOver` go as the last step before the write goes out (Close
    // waits for that), then returns once the host has handled the text or
    // its window is gone, however long that takes.
    virtual void WriteText(const std::wstring& frame, WaitLock& handOver) TW_RELEASE(handOver) = 0;
    // The pause between two polls.
    virtual void Pause(std::chrono::milliseconds duration) = 0;
    virtual Clock::time_point Now() = 0;
    // Sleeps until Wake, or until the feeder may have something; may also
    // return for nothing.
    virtual void WaitForWork() = 0;
    // Ends a WaitForWork that is under way, or the next one. Called on any
    // thread.
    virtual void Wake() = 0;
    // Posted when the host did not take a text at once, or texts have
    // filled the queue: the window thread then watches whether the host is
    // stuck. Posted under the channel's lock, so that nothing reaches the
    // window once Close has begun; asked for once, at construction.
    virtual Notice HostIsSlow() = 0;
  };

  // The log is shared with the thread, which may outlive the channel.
  HostChannel(std::shared_ptr<Port> port, std::int32_t ownHandle, std::shared_ptr<Log> log);
  // Does not wait for a write that a hung host holds up: the thread is left
  // to end on its own, and with the process.
  ~HostChannel() override;
  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

  void StartFeeding(Feeder& feeder) override;
  bool Send(std::wstring payload) override;
  bool HasRoom() override;
  bool Idle() override;
  std::size_t WrittenCount() override;
  std::size_t WriteUnderWayNumber() override;
  // Waits for a write being handed over and for a Feed under way, neither
  // of which waits for the host; never for a write itself.
  void Close() override;

 private:
  // Shared with the thread, which may outlive the channel.
  struct State {
    WaitLock mutex{LockRank::kChannelState};
    std::deque<std::wstring> queue TW_GUARDED_BY(mutex);
    std::size_t written TW_GUARDED_BY(mutex) = 0;
    std::size_t begun TW_GUARDED_BY(mutex) = 0;
    bool writing TW_GUARDED_BY(mutex) = false;
    bool closed TW_GUARDED_BY(mutex) = false;
    std::thread::id thread TW_GUARDED_BY(mutex);  // the channel's, once it runs
    Feeder* feeder TW_GUARDED_BY(mutex) = nullptr;
    // Held from the last look at `closed` until a write goes out, so that
    // no write begins once Close has returned.
    WaitLock handOver{LockRank::kHandOver};
    // Set by Close under `handOver`: a write re-checks it there, as the
    // last step before it goes out.
    bool closedForWrites TW_GUARDED_BY(handOver) = false;
    // Held while the feeder runs, so that Close can wait for it to end.
    WaitLock feeding{LockRank::kFeeding};
    Notice hostIsSlow;
  };

  enum class HostWas { kFree, kHoldingText, kSilent, kClosed };
  static void Run(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                  const std::shared_ptr<Log>& log, std::int32_t ownHandle);
  static void Deliver(State& state, Port& port, Log& log, const std::wstring& frame, bool saidSlow);
  // Lets the feeder send; false once the channel is closed.
  static bool Feed(State& state);
  static bool IsClosed(State& state);
  static void SayHostIsSlow(State& state);
  void StartThread();
  // Polls until the host's window is empty or timing::kEmptyWindowWait has passed;
  // says what the host did meanwhile, or that the channel was closed.
  static HostWas WaitUntilHostIsFree(State& state, Port& port, bool saidSlow);
  static void LogWrite(Log& log, const std::wstring& frame, HostWas host, Clock::duration waited);

  const std::shared_ptr<State> state_ = std::make_shared<State>();
  const std::shared_ptr<Port> port_;
  const std::shared_ptr<Log> log_;
  const std::int32_t ownHandle_;
  // Started with the first text or the feeder (the settings window has
  // neither), and touched only on the thread that made the channel, which
  // StartThread checks: the channel's own thread never starts itself.
  const ThreadCheck owner_;
  // Its thread is never joined: a write that a hung host holds up may keep
  // it until the process ends.
  bool threadStarted_ = false;
};

}  // namespace tastwerk
