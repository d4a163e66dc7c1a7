// The TCP connection to WinLIRC, driven by window messages (WSAAsyncSelect)
// so that it never blocks the one thread the program has.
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
  // tells us again (kData) while more is left.
  void Read(std::string& received) { ReadAvailable(received, kReadsPerMessage); }

  // Asks for another kData notification, to go on reading after a pause.
  void NotifyDataAgain() const;

  void Close() { socket_.reset(); }

 private:
  // A bounded helping per notification: under a flood the peer could keep
  // a reading loop going forever and starve every other message.
  static constexpr int kReadsPerMessage = 16;
  void ReadAvailable(std::string& received, int maxReads);

  HWND window_;
  UINT message_;
  UniqueSocket socket_;
};

}  // namespace tastwerk
