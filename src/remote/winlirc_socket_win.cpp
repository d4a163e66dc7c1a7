#include "remote/winlirc_socket_win.h"

#include <climits>

namespace tastwerk {

bool WinLircSocket::Connect(std::uint16_t port) {
  byEvent_ = false;
  endPosted_ = false;
  socket_.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!socket_) return false;
  // WSAAsyncSelect makes the socket non-blocking; connect then returns at
  // once with WSAEWOULDBLOCK and reports the outcome as FD_CONNECT.
  if (::WSAAsyncSelect(socket_.get(), window_, message_, FD_CONNECT | FD_READ | FD_CLOSE) != 0) {
    socket_.reset();
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(port);
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      ::WSAGetLastError() != WSAEWOULDBLOCK) {
    socket_.reset();
    return false;
  }
  return true;
}

WinLircSocket::Event WinLircSocket::OnSocketMessage(WPARAM wParam, LPARAM lParam, std::string& received) {
  // A notification can still be queued for a socket we have closed since.
  if (!socket_ || static_cast<SOCKET>(wParam) != socket_.get()) return Event::kNone;
  const int error = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
      if (error != 0) {
        socket_.reset();
        return Event::kConnectFailed;
      }
      return Event::kConnected;
    case FD_READ:
      return Event::kData;
    case FD_CLOSE:
      // What the peer sent before it closed is still in the socket's buffer,
      // which bounds this read.
      ReadAvailable(received, INT_MAX);
      socket_.reset();
      return Event::kClosed;
    default:
      return Event::kNone;
  }
}

bool WinLircSocket::ReportByEvent(HANDLE event) {
  // A notification already posted for this socket still arrives, and is
  // still handled; the event is set for what comes after.
  if (!socket_ || ::WSAEventSelect(socket_.get(), event, FD_READ | FD_CLOSE) != 0) return false;
  byEvent_ = true;
  return true;
}

void WinLircSocket::ReadAvailable(std::string& received, int maxReads) {
  if (!socket_) return;
  char buffer[4096];
  for (int reads = 0; reads < maxReads; ++reads) {
    const int count = ::recv(socket_.get(), buffer, sizeof buffer, 0);
    if (count < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return;  // all read
    if (count <= 0) {
      // The peer closed or the connection broke. Told by messages, Winsock
      // posts FD_CLOSE itself; told by the event, we post it, as it would,
      // so that the window's thread ends the connection as always.
      if (byEvent_ && !endPosted_) {
        endPosted_ = true;
        ::PostMessageW(window_, message_, static_cast<WPARAM>(socket_.get()), WSAMAKESELECTREPLY(FD_CLOSE, 0));
      }
      return;
    }
    received.append(buffer, static_cast<std::size_t>(count));
    // Less than asked for is all there was: asking again would only say so,
    // at the cost of a trip through the system, and bytes that come later
    // are announced again.
    if (count < static_cast<int>(sizeof buffer)) return;
  }
}

}  // namespace tastwerk
