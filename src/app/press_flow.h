// The way of a button press, from WinLIRC's connection to the host channel:
// the connection and its reconnect rhythm, the lines that wait in stream
// order, a host too stuck to wait for, and what each line becomes (a command
// handed to the host, or the button's name in the settings window). The
// window object turns its socket and timer messages into these calls and
// lends the platform through Platform; the parsing is remote/'s.
//
// As the module, the host channel's thread reads the presses (OnDataWaiting,
// then OnHostHasRoom, whenever it has delivered what it had), so that a
// press goes to the host without a hand-over between threads. The window
// object then makes every call under one lock; none of them waits for the
// host.
#pragma once

#include "app/reconnect.h"
#include "host/host_sender.h"
#include "remote/functions.h"
#include "remote/line_framer.h"
#include "remote/number_format.h"
#include "util/log.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

// Where the settings window shows the name of a button just pressed.
class ReceivedKeyView {
 public:
  virtual ~ReceivedKeyView() = default;
  virtual void ShowReceivedKey(const std::wstring& buttonName) = 0;
};

// Turns one line of bytes into text, in the code page in which button names
// are also read from and written to the settings file, so that a saved name
// compares equal when it arrives again.
using LineDecoder = std::function<std::wstring(std::string_view)>;

class PressFlow {
 public:
  enum class Timer { kReconnect, kStuckHostCheck };

  class Platform {
   public:
    virtual ~Platform() = default;
    // Starts connecting to WinLIRC and returns at once; the outcome comes as
    // OnConnected or OnConnectFailed. False when not even the attempt could
    // be started.
    virtual bool Connect() = 0;
    virtual void CloseConnection() = 0;
    // What can be read now, a bounded helping; empty when nothing waits.
    virtual std::string Read() = 0;
    // A timer fires every `ms` until it is stopped. Called on the window's
    // thread only.
    virtual void StartTimer(Timer timer, int ms) = 0;
    virtual void StopTimer(Timer timer) = 0;
  };

  // While this many complete lines wait for their turn (the host is slow to
  // take texts), nothing more is read: the lines then wait in the
  // connection, where TCP holds them back, instead of in our memory.
  static constexpr std::size_t kMaxWaitingLines = 64;
  // Once the host is slow to take a text, it is looked at every second
  // until it has taken all; one that has taken no text for five looks in a
  // row (Windows calls a window hung after 5 s without messages) is stuck.
  static constexpr int kStuckHostCheckMs = 1000;
  static constexpr int kChecksUntilStuck = 5;
  // A flood must not keep the thread busy for long: 16 helpings a look.
  static constexpr int kHelpingsPerStuckCheck = 16;

  PressFlow(Platform& platform, HostSender& host, const KeyMap& keyMap, NumberFormat numbers, LineDecoder decode,
            Log& log);

  // Settings mode: presses show their button names in `view` from now on,
  // and nothing goes to the host.
  void ShowNamesIn(ReceivedKeyView& view) { view_ = &view; }

  // Connects, and keeps trying for as long as the program runs.
  void Connect();
  void OnConnected();
  void OnConnectFailed();
  // Reads and acts on what WinLIRC has sent, unless lines still wait for
  // the host channel: then whoever delivers them reads on afterwards.
  void OnDataWaiting();
  // The connection ended; `lastBytes` are what the peer sent before it.
  void OnClosed(std::string_view lastBytes);
  void OnTimer(Timer timer);
  // The host channel may have room: hands it the lines that wait.
  void OnHostHasRoom();
  // The host did not take a text at once: it is watched from now on, and
  // if it is stuck WinLIRC is read on (ReadOnDroppingTheNewest). Called on
  // the window's thread.
  void OnHostSlow();
  // The window is going away: the connection and the timers end, and
  // nothing is read, shown or sent from now on.
  void Close();

  std::size_t PendingBytes() const { return framer_.PendingBytes(); }

 private:
  void Take(std::string_view bytes);
  void HandleWaitingLines();
  void HandleLine(std::string_view line);
  void LogLine(std::string_view line, std::wstring_view outcome);
  bool Busy() { return waiting_.size() >= kMaxWaitingLines || !host_.HasRoom(); }
  void StopWatchingTheHost();
  void ScheduleReconnect();
  void CheckForAStuckHost();
  // WinLIRC writes to its clients with a blocking send on the thread that
  // receives IR, so a connection that fills up would stall it for every
  // program: at a stuck host we read on and drop the newest presses.
  void ReadOnDroppingTheNewest();

  Platform& platform_;
  HostSender& host_;
  const KeyMap& keyMap_;
  const NumberFormat numbers_;
  const LineDecoder decode_;
  Log& log_;
  ReceivedKeyView* view_ = nullptr;
  LineFramer framer_;
  std::vector<std::string> completed_;
  std::deque<std::string> waiting_;
  ReconnectDelay reconnectDelay_;
  bool watchingTheHost_ = false;
  std::size_t writtenAtLastCheck_ = 0;
  int checksWithoutProgress_ = 0;
  bool closed_ = false;
};

}  // namespace tastwerk
