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

  // Handles one `message` and, for kData (and kClosed, which may bring the
  // last bytes), appends everything that can be read now to `received`.
  Event OnSocketMessage(WPARAM wParam, LPARAM lParam, std::string& received);

  void Close() { socket_.reset(); }
  bool IsOpen() const { return static_cast<bool>(socket_); }

 private:
  void ReadAvailable(std::string& received);

  HWND window_;
  UINT message_;
  UniqueSocket socket_;
};

}  // namespace tastwerk
