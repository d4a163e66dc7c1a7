// The TCP connection to WinLIRC, never blocking: its news arrives as window
// messages (WSAAsyncSelect), and once connected it may instead set an event
// that another thread waits for (WSAEventSelect), so that the thread that
// writes to the host reads the presses itself. Not thread-safe: its user
// holds one lock for every call.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"
#include "winlirc/connection.h"

#include <cstdint>
#include <string>

namespace tastwerk {

class WinLircSocket {
 public:
  // Socket notifications arrive at `window` as `message`, with the socket
  // in wParam.
  WinLircSocket(HWND window, UINT message) : window_(window), message_(message) {}

  // Starts connecting to 127.0.0.1:`port` and returns at once; the outcome
  // arrives later as FD_CONNECT. False when not even the attempt could be
  // started.
  bool Connect(std::uint16_t port = kWinLircPort);
  // Whether a notice with this wParam is about the socket we have now.
  bool IsCurrent(std::uintptr_t wParam) const;

  // Appends what can be read now, up to 64 KiB, to `received`. A short
  // read returns at once: asking again would only say that nothing more
  // waits, at the cost of a trip through the system.
  ConnectionRead ReadSome(std::string& received);

  // From now on the connection's news sets `event` instead of arriving as
  // messages. False (and messages as before) if the system refuses.
  bool ReportByEvent(HANDLE event);
  // Whether the system has recorded the peer's end of the connection, read
  // or not what still waits. Asking resets the event, so it is set again
  // for whoever waits on it to read on.
  bool PeerHasEnded();
  // Posts the end of the connection as Winsock itself would (FD_CLOSE).
  void TellEnd();

  void Close() { socket_.reset(); }

 private:
  static constexpr int kReadsPerHelping = 16;

  HWND window_;
  UINT message_;
  UniqueSocket socket_;
  HANDLE event_ = nullptr;  // not ours: the host channel's port owns it
  bool endSeen_ = false;
};

}  // namespace tastwerk
