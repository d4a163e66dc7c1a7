// What both sides of WinLIRC's connection agree on: the flow of presses,
// which reads it, and the socket, which does the reading.
#pragma once

#include <cstdint>

namespace tastwerk {

// Where WinLIRC takes connections: its server's port on this machine.
inline constexpr std::uint16_t kWinLircPort = 8765;

// What a read found, in the terms Windows documents for a non-blocking
// socket.
enum class ConnectionRead {
  kMaybeMore,  // bytes came; whether more wait is not known
  kAllRead,    // nothing waits now; the system tells again when more comes
  kEnded,      // the peer ended the connection, or it broke
};

}  // namespace tastwerk
