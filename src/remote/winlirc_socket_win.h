// The TCP connection to WinLIRC, never blocking: its news arrives as window
// messages (WSAAsyncSelect), and once connected it may instead set an event
// that another thread waits for (WSAEventSelect), so that the thread that
// writes to the host reads the presses itself. The end of the connection is
// always told as a window message. Not thread-safe: one thread at a time.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <cstdint>
#include <string>

namespace tastwerk {

inline constexpr std::uint16_t kWinLircPort = 8765;

class WinLircSocket {
 public:
  enum class Event { kNone, kConnected, kConnectFailed, kData, kClosed };

  // Socket notifications arrive at `window` as `message`.
  WinLircSocket(HWND window, UINT message) : window_(window), message_(message) {}

  // Starts connecting to 127.0.0.1:`port` and returns at once; the outcome
  // arrives later as kConnected or kConnectFailed. False when not even the
  // attempt could be started.
  bool Connect(std::uint16_t port = kWinLircPort);

  // Handles one `message`. kData says bytes are waiting: the caller reads
  // them with Read when it is ready for them. kClosed appends the last
  // bytes the peer sent to `received` before the socket is closed.
  Event OnSocketMessage(WPARAM wParam, LPARAM lParam, std::string& received);

  // Appends what can be read now, up to 64 KiB, to `received`. Winsock
  // tells us again (kData, or the event) while more is left.
  void Read(std::string& received) { ReadAvailable(received, kReadsPerMessage); }

  // From now on the connection's news sets `event` instead of arriving as
  // messages; a read that finds the connection ended posts its kClosed
  // message, once. False (and messages as before) if the system refuses.
  bool ReportByEvent(HANDLE event);

  void Close() { socket_.reset(); }

 private:
  // A bounded helping per notification: under a flood the peer could keep
  // a reading loop going forever and starve every other message.
  static constexpr int kReadsPerMessage = 16;
  void ReadAvailable(std::string& received, int maxReads);

  HWND window_;
  UINT message_;
  UniqueSocket socket_;
  bool byEvent_ = false;
  bool endPosted_ = false;
};

}  // namespace tastwerk
