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
#include <optional>
#include <string>

namespace tastwerk {

class WinLircSocket final : public Connection {
 public:
  // Socket notifications arrive at `window` as `message`, with the socket
  // in wParam; once reported by event, they set `event` (not ours: the
  // host channel's port owns it).
  WinLircSocket(HWND window, UINT message, HANDLE event) : window_(window), message_(message), event_(event) {}

  // Starts connecting to 127.0.0.1:`port` and returns at once; the outcome
  // arrives later as FD_CONNECT. False when not even the attempt could be
  // started.
  bool Connect(std::uint16_t port) override;
  // What a notice's lParam says, with the system's reason; none for news
  // the flow does not follow.
  static std::optional<ConnectionNews> NewsIn(LPARAM lParam);
  // Whether a notice with this wParam is about the socket we have now.
  bool IsCurrent(std::uintptr_t wParam) override;
  std::uintptr_t Current() override { return static_cast<std::uintptr_t>(socket_.get()); }

  // Appends what can be read now, kReadsPerHelping reads of kReadBytes at
  // most, to `received`. A short read returns at once: asking again would
  // only say that nothing more waits, at the cost of a trip through the
  // system.
  ConnectionRead ReadSome(std::string& received) override;

  // From now on the connection's news sets the event instead of arriving
  // as messages. False (and messages as before) if the system refuses.
  bool ReportByEvent() override;
  // Whether the system has recorded the peer's end of the connection, read
  // or not what still waits. Asking resets the event, so it is set again
  // for whoever waits on it to read on.
  bool PeerHasEnded() override;

  void CloseConnection() override { socket_.reset(); }

 private:
  static constexpr int kReadsPerHelping = 16;
  static constexpr int kReadBytes = 4096;

  HWND window_;
  UINT message_;
  UniqueSocket socket_;
  HANDLE event_;
  bool byEvent_ = false;
  bool endSeen_ = false;
};

}  // namespace tastwerk
