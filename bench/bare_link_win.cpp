// The bare programs for the way from WinLIRC to the host. Each connects to
// the WinLIRC port and writes what it receives into the host's window, with
// nothing of Tastwerk around it; the flags add Tastwerk's ways of working one
// at a time, so the steps between them show where Tastwerk's time goes.
//
//   --host HANDLE      the host's window (its low 32 bits, as hosts share them)
//   --commands FILE    button names and their commands, "name<TAB>command" a
//                      line: each line becomes "<own box>|<command>", the
//                      frame Tastwerk writes, so the host records the same
//                      bytes. Without it each line is written as it came.
//   --check none|poll  poll: before each text, ask whether the host's window
//                      is empty (WM_GETTEXT) and, while it is not, ask again
//                      a poll interval later, for as long as Tastwerk waits
//                      for an empty window: the host takes one text at a time
//   --read blocking|messages|events
//                      recv in a loop on a blocking socket; socket
//                      notifications as window messages (WSAAsyncSelect) on
//                      one thread with a message loop; or a wait for the
//                      socket's event object (WSAEventSelect) beside a second
//                      event that could wake the wait for other work
//   --writer inline|thread
//                      the reading thread writes, or it hands each text to a
//                      thread of its own through a queue, the system's slim
//                      lock and its condition variable
//   --calls plain|timeouts
//                      the check with SendMessage, or with the flags and
//                      timeout Tastwerk uses (SMTO_ABORTIFHUNG, 1 s)
//
// The relay is the least that carries a line to the host: no --commands, no
// check. The floor is the least that keeps the host's protocol: --commands
// and --check poll, blocking reads, one thread. The defaults are the relay's.
//
// It ends when the connection ends, once every text is written. Built with
// the product's flags, so the difference to Tastwerk is what Tastwerk does,
// not how it was compiled.
#include "util/command_line_win.h"
#include "util/timings.h"
#include "util/unique_event_win.h"
#include "util/win32_time_win.h"
#include "winlirc/connection.h"
#include "util/windows_win.h"

#include "handle32_win.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using tastwerk::EventReset;
using tastwerk::UniqueEvent;
using tastwerk::WaitForFirst;

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr DWORD kConnectDeadlineMs = 30'000;
// The host's protocol as Tastwerk keeps it: a poll each interval, until the
// wait for an empty window is over.
constexpr int kMaxPolls = static_cast<int>(tastwerk::timing::kEmptyWindowWait / tastwerk::timing::kHostPoll);

struct Options {
  HWND host = nullptr;
  std::uint16_t port = tastwerk::kWinLircPort;
  std::wstring commandsFile;
  bool poll = false;
  enum class Read { kBlocking, kMessages, kEvents } read = Read::kBlocking;
  bool thread = false;
  bool timeouts = false;
};

// The texts the reading thread hands to the writing thread, in order, with
// the system's slim lock and condition variable, the quickest hand-over there
// is under Wine (no trip through the wineserver).
class TextQueue {
 public:
  void Push(std::string text) {
    {
      Lock lock(mutex_);
      texts_.push_back(std::move(text));
    }
    ::WakeConditionVariable(&changed_);
  }
  // Nothing once the queue is closed and every text has been taken.
  std::optional<std::string> Pop() {
    Lock lock(mutex_);
    while (!closed_ && texts_.empty()) ::SleepConditionVariableSRW(&changed_, &mutex_, INFINITE, 0);
    if (texts_.empty()) return std::nullopt;
    std::string text = std::move(texts_.front());
    texts_.pop_front();
    return text;
  }
  void Close() {
    {
      Lock lock(mutex_);
      closed_ = true;
    }
    ::WakeConditionVariable(&changed_);
  }

 private:
  struct Lock {
    explicit Lock(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
    ~Lock() { ::ReleaseSRWLockExclusive(&lock_); }
    SRWLOCK& lock_;
  };
  SRWLOCK mutex_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  std::deque<std::string> texts_;
  bool closed_ = false;
};

struct Link {
  Options options;
  std::map<std::string, std::string, std::less<>> commands;
  std::string boxPrefix;  // "<own box>|"
  SOCKET socket = INVALID_SOCKET;
  std::string pending;
  bool ended = false;
  TextQueue queue;
};

Link g_link;

bool HostHoldsText() {
  char held[2] = {};
  if (g_link.options.timeouts) {
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(g_link.options.host, WM_GETTEXT, sizeof held, reinterpret_cast<LPARAM>(held),
                          SMTO_NORMAL | SMTO_ABORTIFHUNG, 1000, &copied);
  } else {
    ::SendMessageA(g_link.options.host, WM_GETTEXT, sizeof held, reinterpret_cast<LPARAM>(held));
  }
  return held[0] != '\0';
}

void WriteText(const std::string& text) {
  if (g_link.options.poll) {
    for (int asked = 1; HostHoldsText() && asked < kMaxPolls; ++asked) {
      ::Sleep(tastwerk::Win32Milliseconds(tastwerk::timing::kHostPoll));
    }
  }
  ::SendMessageA(g_link.options.host, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// What goes to the host for one line: the line itself, or the frame of its
// button's command; nothing for a button without one.
std::optional<std::string> TextFor(std::string_view line) {
  if (g_link.commands.empty()) return std::string(line);
  // "<code> <repeat> <button> <remote>": the button is the third field.
  std::size_t start = 0;
  for (int field = 0; field < 2; ++field) {
    start = line.find(' ', start);
    if (start == std::string_view::npos) return std::nullopt;
    ++start;
  }
  const std::string_view button = line.substr(start, line.find(' ', start) - start);
  const auto command = g_link.commands.find(button);
  if (command == g_link.commands.end()) return std::nullopt;
  return g_link.boxPrefix + command->second;
}

void Take(const char* bytes, int count) {
  g_link.pending.append(bytes, static_cast<std::size_t>(count));
  std::size_t start = 0;
  for (std::size_t end; (end = g_link.pending.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(g_link.pending.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::optional<std::string> text = TextFor(line);
    if (!text) continue;
    if (g_link.options.thread) {
      g_link.queue.Push(std::move(*text));
    } else {
      WriteText(*text);
    }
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

// The socket's events wake a wait that a second event could also end, as a
// thread waits that has other work besides reading. The socket's event
// resets as the wait ends, so no call is spent on resetting it: a read that
// leaves data behind sets it again.
bool ReadOnSocketEvents() {
  const UniqueEvent socketEvent(EventReset::kAuto);
  const UniqueEvent other(EventReset::kAuto);
  const bool ok = socketEvent && other && ::WSAEventSelect(g_link.socket, socketEvent.get(), FD_READ | FD_CLOSE) == 0;
  while (ok && !g_link.ended) {
    if (WaitForFirst({socketEvent.get(), other.get()}) != 0) continue;
    while (ReadOnce()) {
    }
  }
  return ok;
}

bool Connect(std::uint16_t port) {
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

std::optional<Options> ParseOptions() {
  Options options;
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  if (arguments.size() % 2 != 0) return std::nullopt;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::wstring& name = arguments[i];
    const std::wstring& value = arguments[i + 1];
    const auto choice = [&](const wchar_t* off, const wchar_t* on, bool& flag) {
      if (value != off && value != on) return false;
      flag = value == on;
      return true;
    };
    bool known = true;
    if (name == L"--host") {
      options.host = bench::WindowFromArgument(value);
    } else if (name == L"--port") {
      options.port = static_cast<std::uint16_t>(std::wcstol(value.c_str(), nullptr, 10));
    } else if (name == L"--commands") {
      options.commandsFile = value;
    } else if (name == L"--check") {
      known = choice(L"none", L"poll", options.poll);
    } else if (name == L"--read") {
      if (value == L"blocking") {
        options.read = Options::Read::kBlocking;
      } else if (value == L"messages") {
        options.read = Options::Read::kMessages;
      } else if (value == L"events") {
        options.read = Options::Read::kEvents;
      } else {
        known = false;
      }
    } else if (name == L"--writer") {
      known = choice(L"inline", L"thread", options.thread);
    } else if (name == L"--calls") {
      known = choice(L"plain", L"timeouts", options.timeouts);
    } else {
      known = false;
    }
    if (!known) return std::nullopt;
  }
  if (options.host == nullptr) return std::nullopt;
  return options;
}

// The commands as bytes, as the host is to receive them.
bool ReadCommands(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) return false;
  for (std::string line; std::getline(file, line);) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) g_link.commands[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return !g_link.commands.empty();
}

}  // namespace

// Exit codes: 0 when the connection has ended, 1 when it could not be made,
// 2 for a bad command line or commands file.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const std::optional<Options> options = ParseOptions();
  if (!options) return 2;
  g_link.options = *options;
  if (!g_link.options.commandsFile.empty() && !ReadCommands(g_link.options.commandsFile)) return 2;

  // The own box: where a host would answer, and whose handle frames each
  // text; it also receives the socket notifications.
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"BenchBareLink";
  ::RegisterClassW(&window_class);
  const HWND window = ::CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        instance, nullptr);
  if (window == nullptr) return 1;
  g_link.boxPrefix = bench::BoxNumber(window) + "|";

  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
  if (!Connect(g_link.options.port)) return 1;

  std::thread writer;
  if (g_link.options.thread) {
    writer = std::thread([] {
      while (const std::optional<std::string> text = g_link.queue.Pop()) WriteText(*text);
    });
  }
  int exitCode = 0;
  if (g_link.options.read == Options::Read::kBlocking) {
    while (!g_link.ended) ReadOnce();
  } else if (g_link.options.read == Options::Read::kEvents) {
    if (!ReadOnSocketEvents()) exitCode = 1;
  } else if (::WSAAsyncSelect(g_link.socket, window, kSocketMessage, FD_READ | FD_CLOSE) == 0) {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  } else {
    exitCode = 1;
  }
  if (writer.joinable()) {
    g_link.queue.Close();
    writer.join();
  }
  ::closesocket(g_link.socket);
  ::WSACleanup();
  return exitCode;
}
