// The baseline for the way from WinLIRC to the host: the shortest program
// that does the job with none of Tastwerk's rules. It connects to the WinLIRC
// port and writes each line it receives into the host's window with one
// WM_SETTEXT; nothing else.
//
// --mode says how much of Tastwerk's way of working it copies, so the
// benchmark can tell which part of that way costs what:
//   blocking    recv in a loop on a blocking socket: the baseline
//   async       socket notifications as window messages (WSAAsyncSelect)
//               on one thread with a message loop, as Tastwerk has, reading
//               until the socket is empty
//   async-poll  the same, and before each text one WM_GETTEXT to see that
//               the host has emptied its window, with the calls, flags and
//               timeouts Tastwerk uses for both messages
//
// It ends when the connection ends. Built with the product's flags, so the
// difference to Tastwerk is what Tastwerk does, not how it was compiled.
#include "util/command_line_win.h"
#include "util/windows_win.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr DWORD kConnectDeadlineMs = 30'000;

enum class Mode { kBlocking, kAsync, kAsyncPoll };

struct Link {
  HWND host = nullptr;
  Mode mode = Mode::kBlocking;
  SOCKET socket = INVALID_SOCKET;
  std::string pending;
  bool ended = false;
};

Link g_link;

void WriteLine(std::string_view line) {
  const std::string text(line);
  if (g_link.mode != Mode::kAsyncPoll) {
    ::SendMessageA(g_link.host, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return;
  }
  // The calls Tastwerk makes, with its flags and timeouts, so that what is
  // left between the two is Tastwerk's own work.
  constexpr UINT kFlags = SMTO_NORMAL | SMTO_ABORTIFHUNG;
  char held[2] = {};
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(g_link.host, WM_GETTEXT, sizeof held, reinterpret_cast<LPARAM>(held), kFlags, 1000, &result);
  ::SendMessageTimeoutA(g_link.host, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), kFlags, 5000, &result);
}

void Take(const char* bytes, int count) {
  g_link.pending.append(bytes, static_cast<size_t>(count));
  size_t start = 0;
  for (size_t end; (end = g_link.pending.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(g_link.pending.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    WriteLine(line);
  }
  g_link.pending.erase(0, start);
}

// One recv; false once the connection is over or, for a non-blocking
// socket, nothing is left to read.
bool ReadOnce() {
  char buffer[4096];
  const int count = ::recv(g_link.socket, buffer, sizeof buffer, 0);
  if (count > 0) {
    Take(buffer, count);
    return true;
  }
  if (count == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) g_link.ended = true;
  return false;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kSocketMessage) {
    if (WSAGETSELECTEVENT(lparam) == FD_READ || WSAGETSELECTEVENT(lparam) == FD_CLOSE) {
      while (ReadOnce()) {
      }
    }
    if (WSAGETSELECTEVENT(lparam) == FD_CLOSE) g_link.ended = true;
    if (g_link.ended) ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

bool Connect(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(port);
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < kConnectDeadlineMs) {
    g_link.socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (g_link.socket == INVALID_SOCKET) return false;
    if (::connect(g_link.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    ::closesocket(g_link.socket);
    g_link.socket = INVALID_SOCKET;
    ::Sleep(50);
  }
  return false;
}

}  // namespace

// Exit codes: 0 when the connection has ended, 1 when it could not be made,
// 2 for a bad command line.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  uint16_t port = 8765;
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::wstring& name = arguments[i];
    const std::wstring& value = arguments[i + 1];
    if (name == L"--host") {
      const auto handle = static_cast<int32_t>(std::wcstol(value.c_str(), nullptr, 10));
      g_link.host = reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
    } else if (name == L"--port") {
      port = static_cast<uint16_t>(std::wcstol(value.c_str(), nullptr, 10));
    } else if (name == L"--mode") {
      g_link.mode = value == L"async" ? Mode::kAsync : value == L"async-poll" ? Mode::kAsyncPoll : Mode::kBlocking;
    }
  }
  if (g_link.host == nullptr) return 2;

  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
  if (!Connect(port)) return 1;

  if (g_link.mode == Mode::kBlocking) {
    while (!g_link.ended) ReadOnce();
  } else {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"BenchBareLink";
    ::RegisterClassW(&window_class);
    const HWND window = ::CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          instance, nullptr);
    if (window == nullptr || ::WSAAsyncSelect(g_link.socket, window, kSocketMessage, FD_READ | FD_CLOSE) != 0) {
      return 1;
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  }
  ::closesocket(g_link.socket);
  ::WSACleanup();
  return 0;
}
