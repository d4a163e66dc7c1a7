// The way of a button press, from WinLIRC's connection to the host channel:
// the connection and its reconnect rhythm, the lines that wait in stream
// order, a host too stuck to wait for, and what each line becomes (a command
// handed to the host, or the button's name in the settings window). The
// window object turns its socket and timer messages into these calls and
// lends the platform through Platform; the parsing is remote/'s.
//
// Two threads use it: the window's (connection news, timers) and, as the
// module, the host channel's, which reads the presses itself whenever it has
// delivered what it had (Feed). Every public method takes the one lock, and
// the socket is touched only under it; none of them waits for the host.
#pragma once

#include "config/settings.h"
#include "flow/reconnect.h"
#include "flow/slow_host_watch.h"
#include "host/host_sender.h"
#include "remote/functions.h"
#include "remote/host_command.h"
#include "remote/line_framer.h"
#include "remote/number_format.h"
#include "ui/received_key_view.h"
#include "util/log.h"
#include "util/notice.h"
#include "util/thread_check.h"
#include "util/timings.h"
#include "util/wait_lock.h"
#include "winlirc/connection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

// Turns one line of bytes into text, in the code page in which button names
// are also read from and written to the settings file, so that a saved name
// compares equal when it arrives again.
using LineDecoder = std::function<std::wstring(std::string_view)>;

class PressFlow final : public Feeder {
 public:
  enum class Timer { kReconnect, kStuckHostLook };
  using Read = ConnectionRead;

  // The window's side of the flow: its timers, and how it hears of an end
  // that the flow found.
  class Platform {
   public:
    virtual ~Platform() = default;
    // A timer fires every `period` until it is stopped. Called on the
    // window's thread only.
    virtual void StartTimer(Timer timer, std::chrono::milliseconds period) = 0;
    virtual void StopTimer(Timer timer) = 0;
    // Posted, with the connection, when the flow finds the connection's
    // end while reading: the window's thread then hears of it as the
    // system's own notice would say it. Asked for once, at construction.
    virtual Notice ConnectionEnded() = 0;
  };

  // While this many complete lines wait for their turn (the host is slow to
  // take texts), nothing more is read: the lines then wait in the
  // connection, where TCP holds them back, instead of in our memory.
  static constexpr std::size_t kMaxWaitingLines = 64;
  // Once the host is slow to take a text, it is looked at every
  // timing::kStuckHostLook until it has taken all.
  // A flood must not keep a thread busy for long: 16 helpings a look, or a
  // feed, at most.
  static constexpr int kHelpingsPerStuckLook = 16;
  static constexpr int kHelpingsPerFeed = 16;

  // The flow owns `connection`: nobody else has it to call, and the flow
  // calls it only under its lock.
  PressFlow(Platform& platform, std::unique_ptr<Connection> connection, HostSender& host, const KeyMap& keyMap,
            NumberFormat numbers, LineDecoder decode, Log& log);
  // A connection that the caller keeps, for a test that looks at its fake
  // from outside; the flow still calls it only under its lock.
  PressFlow(Platform& platform, Connection& connection, HostSender& host, const KeyMap& keyMap, NumberFormat numbers,
            LineDecoder decode, Log& log);

  // The settings file as read at start-up: presses are matched against its
  // assignments from now on. Whatever else of it the flow needs, it takes
  // from here.
  void UseSettings(const Settings& settings) TW_EXCLUDES(lock_);

  // Settings mode: presses show their button names in `view` from now on,
  // and nothing goes to the host.
  void ShowNamesIn(ReceivedKeyView& view) TW_EXCLUDES(lock_);

  // The module's own window, shown on a user's request (null: hidden again).
  // While it is shown, presses show their names in `view`, which is called
  // on the host channel's thread under the lock and must only post; nothing
  // goes to the host and nothing is kept for later. Each line is decided
  // under the lock, so a press during the switch is either sent or shown,
  // and its log line says which.
  void ShowNamesWhileShown(ReceivedKeyView* view) TW_EXCLUDES(lock_);

  // Connects, and keeps trying for as long as the program runs.
  void Connect() TW_EXCLUDES(lock_);
  // News of a connection, from the window's message queue. Returns whether
  // it was about the current connection (news of one closed since is
  // dropped). The log names the system's reason for a failed connect or a
  // broken connection.
  bool OnNews(std::uintptr_t connection, ConnectionNews news) TW_EXCLUDES(lock_);
  void OnTimer(Timer timer) TW_EXCLUDES(lock_);
  // The host did not take a text at once: it is watched from now on, and
  // if it is stuck WinLIRC is read on (ReadOnDroppingTheNewest). Called on
  // the window's thread.
  void OnHostIsSlow() TW_EXCLUDES(lock_);
  // Every timing::kHostWatch: a host that has been inside one write since
  // the last tick gave no other sign of being slow, and is watched from
  // here.
  void OnHostWatchTick() TW_EXCLUDES(lock_);
  // The window is going away: the connection and the timers end, and
  // nothing is read, shown or sent from now on.
  void Close() TW_EXCLUDES(lock_);

  // On the host channel's thread, whenever it has delivered all it had:
  // hands over the lines that wait, then reads on.
  void Feed() override TW_EXCLUDES(lock_);

  LastPress LastPressed() TW_EXCLUDES(lock_) {
    Locked lock(lock_);
    return lastPress_;
  }

  // The bytes of a line not yet complete.
  std::size_t PendingBytes() TW_EXCLUDES(lock_) {
    Locked lock(lock_);
    return framer_.PendingBytes();
  }

 private:
  void StartConnecting() TW_REQUIRES(lock_);
  void OnConnected() TW_REQUIRES(lock_);
  // `error` is the system's reason for the end; 0 for none.
  void OnClosed(std::uint32_t error) TW_REQUIRES(lock_);
  // Reads helpings until nothing waits or a line goes to the host (which
  // calls Feed again once it is delivered). A read that got bytes but made
  // nothing to send must read on: Windows signals the end of a connection
  // once, and it may have come with those bytes.
  void ReadWhatWaits() TW_REQUIRES(lock_);
  // Reads one helping and takes its lines; at the end, ends the connection.
  Read TakeAHelping() TW_REQUIRES(lock_);
  void Take(std::string_view bytes) TW_REQUIRES(lock_);
  void EndFound() TW_REQUIRES(lock_);
  void HandleWaitingLines() TW_REQUIRES(lock_);
  // Whether the line made something for the host or the settings window.
  bool HandleLine(std::string_view line) TW_REQUIRES(lock_);
  void LogLine(std::string_view line, std::wstring_view outcome) TW_REQUIRES(lock_);
  bool Busy() TW_REQUIRES(lock_) { return waiting_.size() >= kMaxWaitingLines || !host_.HasRoom(); }
  void ScheduleReconnect() TW_REQUIRES(lock_);
  void LookAtTheHost() TW_REQUIRES(lock_);
  // Reads helpings until nothing waits, the end is found, or the lines
  // that wait reach their bound.
  void ReadWhileThereIsRoom() TW_REQUIRES(lock_);
  // Does what the watch of a slow host says.
  void Follow(SlowHostWatch::Step step) TW_REQUIRES(lock_);
  // WinLIRC writes to its clients with a blocking send on the thread that
  // receives IR, so a connection that fills up would stall it for every
  // program: at a stuck host we read on and drop the newest presses.
  void ReadOnDroppingTheNewest() TW_REQUIRES(lock_);
  // Keeps the oldest kMaxWaitingLines; returns how many went.
  std::size_t DropTheNewest() TW_REQUIRES(lock_);
  void LogDropped(std::size_t dropped) TW_REQUIRES(lock_);

  WaitLock lock_{LockRank::kFlow};
  Platform& platform_ TW_GUARDED_BY(lock_);
  std::unique_ptr<Connection> ownConnection_;  // empty when the caller keeps it
  Connection& connection_ TW_GUARDED_BY(lock_);
  const Notice connectionEnded_;
  // The flow's news and timers come on the window's thread.
  const ThreadCheck windowThread_;
  HostSender& host_;
  // A copy, set on the window's thread before the host channel's thread
  // reads a press, and read under the lock like everything else.
  KeyMap keyMap_ TW_GUARDED_BY(lock_);
  // Where each connect goes, and what the log names.
  std::uint16_t port_ TW_GUARDED_BY(lock_) = kWinLircPort;
  const NumberFormat numbers_;
  const LineDecoder decode_;
  Log& log_;
  ReceivedKeyView* view_ TW_GUARDED_BY(lock_) = nullptr;  // the settings window
  ReceivedKeyView* shownIn_ TW_GUARDED_BY(lock_) = nullptr;  // the module's window, while shown
  LineFramer framer_ TW_GUARDED_BY(lock_);
  std::vector<std::string> completed_ TW_GUARDED_BY(lock_);
  std::deque<std::string> waiting_ TW_GUARDED_BY(lock_);
  // Lines handed to the host or shown since the last read began.
  std::size_t handled_ TW_GUARDED_BY(lock_) = 0;
  ReconnectDelay reconnectDelay_ TW_GUARDED_BY(lock_);
  // Connected, and its end not found yet: only then is the socket read
  // (the rest of it once more when the window's thread ends it).
  bool reading_ TW_GUARDED_BY(lock_) = false;
  SlowHostWatch watch_ TW_GUARDED_BY(lock_);
  bool closed_ TW_GUARDED_BY(lock_) = false;
  // The end was found, but its notice could not be posted: the window's
  // thread ends the connection at its next look instead.
  bool endUntold_ TW_GUARDED_BY(lock_) = false;
  LastPress lastPress_ TW_GUARDED_BY(lock_);
};

}  // namespace tastwerk
