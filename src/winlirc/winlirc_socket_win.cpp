#include "winlirc/winlirc_socket_win.h"

namespace tastwerk {

bool WinLircSocket::Connect(std::uint16_t port) {
  byEvent_ = false;
  endSeen_ = false;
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

std::optional<ConnectionNews> WinLircSocket::NewsIn(LPARAM lParam) {
  const auto error = static_cast<std::uint32_t>(WSAGETSELECTERROR(lParam));
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
      return ConnectionNews{ConnectionEvent::kConnect, error};
    case FD_READ:
      return ConnectionNews{ConnectionEvent::kData, error};
    case FD_CLOSE:
      return ConnectionNews{ConnectionEvent::kClose, error};
    default:
      return std::nullopt;
  }
}

bool WinLircSocket::IsCurrent(std::uintptr_t wParam) {
  // A notice can still be queued for a socket we have closed since.
  return socket_ && static_cast<SOCKET>(wParam) == socket_.get();
}

ConnectionRead WinLircSocket::ReadSome(std::string& received) {
  if (!socket_) return ConnectionRead::kAllRead;
  char buffer[kReadBytes];
  for (int reads = 0; reads < kReadsPerHelping; ++reads) {
    const int count = ::recv(socket_.get(), buffer, sizeof buffer, 0);
    if (count < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return ConnectionRead::kAllRead;
    if (count <= 0) return ConnectionRead::kEnded;  // the peer closed, or the connection broke
    received.append(buffer, static_cast<std::size_t>(count));
    if (count < static_cast<int>(sizeof buffer)) return ConnectionRead::kMaybeMore;
  }
  // Data is left: Winsock signals it again, since we have read.
  return ConnectionRead::kMaybeMore;
}

bool WinLircSocket::ReportByEvent() {
  // A notice already posted for this socket still arrives, and is still
  // handled; the event is set for what comes after, and at once for what
  // waits already.
  if (!socket_ || !event_ || ::WSAEventSelect(socket_.get(), event_, FD_READ | FD_CLOSE) != 0) return false;
  byEvent_ = true;
  return true;
}

bool WinLircSocket::PeerHasEnded() {
  // Told by messages, Winsock posts FD_CLOSE itself.
  if (!socket_ || !byEvent_) return false;
  if (!endSeen_) {
    WSANETWORKEVENTS news{};
    // FD_CLOSE is recorded once and cleared by this call: remembered here.
    if (::WSAEnumNetworkEvents(socket_.get(), event_, &news) == 0 && (news.lNetworkEvents & FD_CLOSE) != 0) {
      endSeen_ = true;
    }
    ::SetEvent(event_);
  }
  return endSeen_;
}

}  // namespace tastwerk
