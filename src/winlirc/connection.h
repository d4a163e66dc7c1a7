// What both sides of WinLIRC's connection agree on: the flow of presses,
// which reads it, and the socket, which does the reading.
#pragma once

#include <cstdint>
#include <string>

namespace tastwerk {

// Where WinLIRC takes connections: its server's port on this machine. The
// flow hands it to each connect and names it in the log, so both go by
// the one value.
inline constexpr std::uint16_t kWinLircPort = 8765;

// What a read found, in the terms Windows documents for a non-blocking
// socket.
enum class ConnectionRead {
  kMaybeMore,  // bytes came; whether more wait is not known
  kAllRead,    // nothing waits now; the system tells again when more comes
  kEnded,      // the peer ended the connection, or it broke
};

// What the system says of the connection, as the window's thread hears it:
// the connect's outcome, bytes to read, its end. With the system's reason
// where there is one, so that the log can name it and the status line
// decide by it.
enum class ConnectionEvent { kConnect, kData, kClose };
struct ConnectionNews {
  ConnectionEvent event = ConnectionEvent::kData;
  // The system's error: why a connect failed, why a connection broke; 0
  // for a connect that succeeded and an end in good order.
  std::uint32_t error = 0;

  bool Connected() const { return event == ConnectionEvent::kConnect && error == 0; }
};

// WinLIRC's connection as the flow of presses uses it: one at a time, made
// again after each end. The flow owns it and calls it only under its lock,
// so it need not be thread-safe.
class Connection {
 public:
  virtual ~Connection() = default;
  // Makes a new connection to `port` on this machine and returns at once;
  // its news comes to the window's thread as messages. False when not even
  // the attempt could be started.
  virtual bool Connect(std::uint16_t port) = 0;
  virtual void CloseConnection() = 0;
  // Whether news about `connection` is about the one made last and still
  // open, not one closed since; and which one that is.
  virtual bool IsCurrent(std::uintptr_t connection) = 0;
  virtual std::uintptr_t Current() = 0;
  // Appends a bounded helping of what WinLIRC has sent to `received`.
  virtual ConnectionRead ReadSome(std::string& received) = 0;
  // From now on the connection's news wakes the host channel's thread
  // instead of arriving as messages; false if the system refuses, and
  // messages go on as before.
  virtual bool ReportByEvent() = 0;
  // Whether the peer has ended the connection, asked of the system without
  // reading what still waits in it. Asking may take the socket's news from
  // its event: the connection then wakes the reader again.
  virtual bool PeerHasEnded() = 0;
};

}  // namespace tastwerk
