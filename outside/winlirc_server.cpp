// winlirc-server: stands in for WinLIRC. It speaks WinLIRC's side of the
// protocol: it listens on a loopback TCP port, lets any number of clients
// connect and pushes button event lines ("code repeat button remote\n") to all
// of them. What it sends is exactly what its commands say, byte for byte and
// cut into send() calls where the commands cut it, so a test can hand a client
// whole lines, several lines at once, lines split in two, garbage or floods.
//
// Without commands it just serves: it listens and holds its clients until it
// is closed or killed, which is all a program that starts "WinLIRC" needs.
//
// With --stamps it writes, for each text it sends, the moment just before the
// first send() (on the clock of common/clock.h) and the text's size, so the
// benchmark can time the way from here to the host.

// select() watches at most FD_SETSIZE sockets, and Winsock's default of 64 is
// small for a server that should take "any number" of clients.
#define FD_SETSIZE 1024

#include "util/windows_win.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/files.h"
#include "common/text.h"
#include "util/command_line_win.h"
#include "util/unique_handle_win.h"

namespace {

constexpr int kExitBadCommandLine = 2;
constexpr int kExitWaitTimeout = 3;
constexpr int kExitCannotListen = 4;

// Posted by the command thread to the main thread: end with exit code wParam.
constexpr UINT kEnd = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"WinlircServerStandIn";

// A client that stops reading must not hold the server up forever.
constexpr DWORD kSendTimeoutMs = 10'000;

std::string WsaError() { return "WSA error " + std::to_string(::WSAGetLastError()); }

// The listening socket, the connected clients and the log, shared by the
// thread that accepts and watches clients and the thread that runs commands.
// Only the watching thread ever closes a client socket: the command thread
// shuts a client down and marks it, and the watcher closes it on its next
// round. That way no socket is closed while select() is looking at it.
class Server {
 public:
  outside::LineFile& log() { return log_; }
  outside::LineFile& stamps() { return stamps_; }

  // Logged and on standard error, since errors are what someone looks for.
  void Report(const std::string& message) {
    log_.Write(message);
    outside::Complain("winlirc-server: " + message);
  }

  bool Listen(uint16_t port) {
    const std::string where = "127.0.0.1:" + std::to_string(port);
    if (!winsock_.ok()) {
      Report("error: cannot listen on " + where + ": Winsock did not start");
      return false;
    }
    tastwerk::UniqueSocket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!listener) {
      Report("error: cannot listen on " + where + ": no socket (" + WsaError() + ")");
      return false;
    }
    // A run that closed its clients leaves their connections in TIME_WAIT for
    // a while; the next run must still be able to bind the port at once.
    const BOOL on = TRUE;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
      Report("error: cannot listen on " + where + ": bind failed (" + WsaError() + ")");
      return false;
    }
    if (::listen(listener.get(), SOMAXCONN) == SOCKET_ERROR) {
      Report("error: cannot listen on " + where + ": listen failed (" + WsaError() + ")");
      return false;
    }
    listener_ = std::move(listener);
    log_.Write("listening on " + where);
    return true;
  }

  // The watching thread: accepts clients, reads and drops whatever they send
  // and notices when they go. Never returns.
  void Watch() {
    std::vector<SOCKET> watched;
    char scrap[4096];
    for (;;) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(listener_.get(), &readable);
      watched.clear();
      {
        std::lock_guard lock(mutex_);
        CloseMarked();
        for (const Client& client : clients_) {
          if (watched.size() + 1 >= FD_SETSIZE) break;
          FD_SET(client.socket.get(), &readable);
          watched.push_back(client.socket.get());
        }
      }
      // The timeout only bounds how long a client that was shut down waits
      // to be closed; new clients and closed clients wake select() at once.
      timeval tick{0, 50'000};
      const int ready = ::select(0, &readable, nullptr, nullptr, &tick);
      if (ready == SOCKET_ERROR) {
        Report("error: select failed (" + WsaError() + ")");
        ::Sleep(50);
        continue;
      }
      if (ready == 0) continue;
      if (FD_ISSET(listener_.get(), &readable)) Accept();
      for (const SOCKET socket : watched) {
        if (!FD_ISSET(socket, &readable)) continue;
        // Clients have nothing to tell WinLIRC; what they send is dropped.
        if (::recv(socket, scrap, sizeof scrap, 0) > 0) continue;
        Forget(socket);
      }
    }
  }

  // Waits until at least `wanted` clients are connected; false on timeout.
  bool WaitForClients(size_t wanted, DWORD timeoutMs, size_t& connected) {
    std::unique_lock lock(mutex_);
    const bool enough = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                          [&] { return ConnectedCount() >= wanted; });
    connected = ConnectedCount();
    return enough;
  }

  // The bytes go to each client in one send() call (repeated only for what a
  // partial send left over). Returns how many clients got all of them.
  size_t SendToAll(std::string_view bytes) {
    std::unique_lock lock(mutex_);
    const int64_t sending = outside::ClockNanoseconds();
    size_t reached = 0;
    for (Client& client : clients_) {
      if (client.closing) continue;
      if (SendAll(client.socket.get(), bytes)) {
        ++reached;
        continue;
      }
      Report("error: send failed (" + WsaError() + "), client dropped");
      ::shutdown(client.socket.get(), SD_BOTH);
      client.closing = true;
    }
    // WinLIRC sends on the thread that receives IR: however long a send
    // blocks here, WinLIRC would be deaf for that long.
    longestSendNs_ = std::max(longestSendNs_, outside::ClockNanoseconds() - sending);
    changed_.notify_all();
    lock.unlock();
    // Written after the send, so the file costs the next text, not this one.
    stamps_.Write(std::to_string(sending) + " " + std::to_string(bytes.size()));
    return reached;
  }

  // The longest time one SendToAll took since the last call of this.
  int64_t TakeLongestSendMs() {
    std::lock_guard lock(mutex_);
    return std::exchange(longestSendNs_, 0) / 1'000'000;
  }

  // How many texts each client's connection takes before a send would
  // block: what a client that has stopped reading holds before WinLIRC's
  // blocking send would stall. The texts are really sent.
  std::vector<uint64_t> FillUntilFull(const std::function<std::string(uint64_t)>& text) {
    std::lock_guard lock(mutex_);
    std::vector<uint64_t> counts;
    for (Client& client : clients_) {
      if (client.closing) continue;
      u_long nonBlocking = 1;
      ::ioctlsocket(client.socket.get(), FIONBIO, &nonBlocking);
      uint64_t count = 0;
      for (;; ++count) {
        const std::string bytes = text(count);
        const int sent = ::send(client.socket.get(), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent != static_cast<int>(bytes.size())) break;
      }
      u_long blocking = 0;
      ::ioctlsocket(client.socket.get(), FIONBIO, &blocking);
      counts.push_back(count);
    }
    return counts;
  }

  // Returns how many clients were closed.
  size_t CloseAll() {
    std::lock_guard lock(mutex_);
    size_t closed = 0;
    for (Client& client : clients_) {
      if (client.closing) continue;
      // Shutting down sends the client its end of stream right now; the
      // watching thread closes the socket itself.
      ::shutdown(client.socket.get(), SD_BOTH);
      client.closing = true;
      ++closed;
    }
    changed_.notify_all();
    return closed;
  }

 private:
  struct Client {
    tastwerk::UniqueSocket socket;
    bool closing = false;
  };

  static bool SendAll(SOCKET socket, std::string_view bytes) {
    while (!bytes.empty()) {
      const int chunk = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
      const int sent = ::send(socket, bytes.data(), chunk, 0);
      if (sent == SOCKET_ERROR || sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  void Accept() {
    tastwerk::UniqueSocket socket(::accept(listener_.get(), nullptr, nullptr));
    if (!socket) {
      Report("error: accept failed (" + WsaError() + ")");
      return;
    }
    // Each send() should leave at once, not wait for the previous one to be
    // acknowledged, so a client sees the bytes cut the way the commands cut
    // them as far as TCP allows.
    const BOOL on = TRUE;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    const DWORD timeout = kSendTimeoutMs;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    std::lock_guard lock(mutex_);
    clients_.push_back({std::move(socket)});
    log_.Write("client connected, " + std::to_string(ConnectedCount()) + " connected");
    changed_.notify_all();
  }

  void Forget(SOCKET socket) {
    std::lock_guard lock(mutex_);
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
      if (it->socket.get() != socket) continue;
      const bool byClient = !it->closing;
      clients_.erase(it);
      if (byClient) log_.Write("client closed, " + std::to_string(ConnectedCount()) + " connected");
      changed_.notify_all();
      return;
    }
  }

  void CloseMarked() {
    std::erase_if(clients_, [](const Client& client) { return client.closing; });
  }

  size_t ConnectedCount() const {
    size_t count = 0;
    for (const Client& client : clients_) count += client.closing ? 0 : 1;
    return count;
  }

  // First, so Winsock is up before the sockets exist and outlives them.
  tastwerk::WinsockScope winsock_;
  outside::LineFile log_;
  outside::LineFile stamps_;  // may be unopened: then nothing is written
  tastwerk::UniqueSocket listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Client> clients_;
  int64_t longestSendNs_ = 0;
};

// "{i}" becomes the counter in decimal, "{x}" the counter as 16 hex digits,
// the way LIRC writes a button code.
std::string FillIn(std::string_view pattern, uint64_t counter) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(counter));
  const std::string decimal = std::to_string(counter);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const std::string_view rest = pattern.substr(i);
    if (rest.starts_with("{i}")) {
      out += decimal;
      i += 2;
    } else if (rest.starts_with("{x}")) {
      out += hex;
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// What running one command line came to.
struct Outcome {
  bool stop = false;  // the program ends with `exitCode`
  int exitCode = 0;
  static Outcome Continue() { return {}; }
  static Outcome Stop(int code) { return {true, code}; }
};

Outcome RunCommand(Server& server, std::string_view line, const std::string& where) {
  const size_t space = line.find(' ');
  const std::string_view command = line.substr(0, space);
  const std::string_view argument = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  const auto fail = [&](const std::string& what) {
    server.Report("error: " + where + ": " + what);
    return Outcome::Stop(kExitBadCommandLine);
  };

  if (command == "send") {
    const auto bytes = outside::DecodeEscapes(argument);
    if (!bytes || bytes->empty()) return fail("send needs a text (with valid escapes)");
    const size_t reached = server.SendToAll(*bytes);
    server.log().Write("sent " + std::to_string(bytes->size()) + " bytes to " + std::to_string(reached) +
                       " clients, longest send " + std::to_string(server.TakeLongestSendMs()) + " ms");
  } else if (command == "send-then-close") {
    // The end follows the bytes at once, as when WinLIRC is closed right
    // after it sent them: a client may well find both in one read.
    const auto bytes = outside::DecodeEscapes(argument);
    if (!bytes || bytes->empty()) return fail("send-then-close needs a text (with valid escapes)");
    const size_t reached = server.SendToAll(*bytes);
    const size_t closed = server.CloseAll();
    server.log().Write("sent " + std::to_string(bytes->size()) + " bytes to " + std::to_string(reached) +
                       " clients, then closed " + std::to_string(closed) + " clients; still listening");
  } else if (command == "repeat") {
    const size_t gap = argument.find(' ');
    const auto count = outside::ParseInteger(argument.substr(0, gap), 0, INT64_MAX);
    const auto pattern =
        gap == std::string_view::npos ? std::nullopt : outside::DecodeEscapes(argument.substr(gap + 1));
    if (!count || !pattern || pattern->empty()) return fail("repeat needs COUNT and a text (with valid escapes)");
    uint64_t total = 0;
    size_t reached = 0;
    // When the longest send began, and which text it was, so that a test
    // can tell a client that reads late from one that reads slowly.
    const int64_t began = outside::ClockNanoseconds();
    int64_t longestNs = -1;
    int64_t longestText = 0;
    int64_t longestBeganNs = 0;
    for (int64_t i = 0; i < *count; ++i) {
      const std::string bytes = FillIn(*pattern, static_cast<uint64_t>(i));
      const int64_t sending = outside::ClockNanoseconds();
      reached = server.SendToAll(bytes);
      const int64_t took = outside::ClockNanoseconds() - sending;
      if (took > longestNs) {
        longestNs = took;
        longestText = i;
        longestBeganNs = sending - began;
      }
      total += bytes.size();
    }
    const int64_t allMs = (outside::ClockNanoseconds() - began) / 1'000'000;
    server.log().Write("repeat sent " + std::to_string(*count) + " texts, " + std::to_string(total) +
                       " bytes in all, the last to " + std::to_string(reached) + " clients, longest send " +
                       std::to_string(server.TakeLongestSendMs()) + " ms (text " + std::to_string(longestText) +
                       ", begun " + std::to_string(longestBeganNs / 1'000'000) + " ms in), " +
                       std::to_string(allMs) + " ms in all");
  } else if (command == "fill") {
    const auto pattern = outside::DecodeEscapes(argument);
    if (!pattern || pattern->empty()) return fail("fill needs a text (with valid escapes)");
    for (const uint64_t count : server.FillUntilFull([&](uint64_t i) { return FillIn(*pattern, i); })) {
      server.log().Write("fill: " + std::to_string(count) + " texts before a send would block");
    }
  } else if (command == "wait-clients") {
    const size_t gap = argument.find(' ');
    const auto wanted = outside::ParseInteger(argument.substr(0, gap), 0, INT32_MAX);
    const auto timeout = gap == std::string_view::npos ? std::optional<int64_t>(60'000)
                                                       : outside::ParseInteger(argument.substr(gap + 1), 0, INT32_MAX);
    if (!wanted || !timeout) return fail("wait-clients needs N [TIMEOUT_MS]");
    size_t connected = 0;
    if (!server.WaitForClients(static_cast<size_t>(*wanted), static_cast<DWORD>(*timeout), connected)) {
      server.Report("error: wait-clients " + std::to_string(*wanted) + " timed out after " +
                    std::to_string(*timeout) + " ms with " + std::to_string(connected) + " connected");
      return Outcome::Stop(kExitWaitTimeout);
    }
    server.log().Write("wait-clients " + std::to_string(*wanted) + ": " + std::to_string(connected) + " connected");
  } else if (command == "sleep") {
    const auto ms = outside::ParseInteger(argument, 0, INT32_MAX);
    if (!ms) return fail("sleep needs MS");
    ::Sleep(static_cast<DWORD>(*ms));
  } else if (command == "close-clients") {
    server.log().Write("closed " + std::to_string(server.CloseAll()) + " clients");
  } else if (command == "exit") {
    const auto code = argument.empty() ? std::optional<int64_t>(0) : outside::ParseInteger(argument, INT32_MIN, INT32_MAX);
    if (!code) return fail("exit takes an optional CODE");
    server.log().Write("exit " + std::to_string(*code));
    return Outcome::Stop(static_cast<int>(*code));
  } else {
    return fail("unknown command \"" + std::string(command) + "\"");
  }
  return Outcome::Continue();
}

// Runs lines until they run out or one of them ends the program. Empty lines
// and lines starting with "#" are left alone, so scripts can have comments.
Outcome RunCommands(Server& server, outside::LineReader& lines, const std::string& source) {
  size_t number = 0;
  while (auto line = lines.Next()) {
    ++number;
    if (line->empty() || line->front() == '#') continue;
    const Outcome outcome = RunCommand(server, *line, source + " line " + std::to_string(number));
    if (outcome.stop) return outcome;
  }
  return Outcome::Continue();
}

struct Options {
  uint16_t port = 8765;
  std::wstring readyFile;
  std::wstring logFile;
  std::wstring stampsFile;
  std::wstring script;
  bool readStdin = false;
};

constexpr char kUsage[] =
    "usage: winlirc-server [--port N] [--ready-file FILE] [--log FILE] [--stamps FILE] [--script FILE] [--stdin]";

std::optional<Options> ParseCommandLine() {
  Options options;
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& name = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (name == L"--port" && hasValue) {
      const auto port = outside::ParseInteger(outside::ToUtf8(arguments[++i]), 1, 65535);
      if (!port) return std::nullopt;
      options.port = static_cast<uint16_t>(*port);
    } else if (name == L"--ready-file" && hasValue) {
      options.readyFile = arguments[++i];
    } else if (name == L"--log" && hasValue) {
      options.logFile = arguments[++i];
    } else if (name == L"--stamps" && hasValue) {
      options.stampsFile = arguments[++i];
    } else if (name == L"--script" && hasValue) {
      options.script = arguments[++i];
    } else if (name == L"--stdin") {
      options.readStdin = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The hidden window only gives the server a way to be closed politely
// (WM_CLOSE), as a tray program like WinLIRC can be.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// When a program under test starts us as its "WinLIRC", this is how the test
// learns how it was started: show state, working folder and command line,
// appended as one line to the file the environment names.
void RecordHowWeWereStarted() {
  wchar_t log[MAX_PATH] = {};
  if (!::GetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", log, MAX_PATH)) return;
  STARTUPINFOW startup{};
  ::GetStartupInfoW(&startup);
  wchar_t folder[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, folder);
  const std::string line = "show=" +
                           std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1) +
                           " folder=" + outside::ToUtf8(folder) + " command=" + outside::ToUtf8(::GetCommandLineW()) +
                           "\r\n";
  tastwerk::UniqueFileHandle file{::CreateFileW(outside::ToWindowsPath(log).c_str(), FILE_APPEND_DATA,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr)};
  DWORD written = 0;
  if (file) ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RecordHowWeWereStarted();
  const auto parsed = ParseCommandLine();
  if (!parsed) {
    outside::Complain(kUsage);
    return kExitBadCommandLine;
  }
  Options options = *parsed;
  // Tests that have a program start us as its "WinLIRC", with no arguments,
  // tell us through the environment where to listen, what to log and which
  // presses to make.
  const auto environment = [](const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
  };
  if (const std::wstring port = environment(L"WINLIRC_SERVER_PORT"); !port.empty()) {
    if (const auto value = outside::ParseInteger(outside::ToUtf8(port), 1, 65535)) {
      options.port = static_cast<uint16_t>(*value);
    }
  }
  if (options.logFile.empty()) options.logFile = environment(L"WINLIRC_SERVER_LOG");
  if (options.script.empty()) options.script = environment(L"WINLIRC_SERVER_SCRIPT");

  // Shared with the two threads below, which run until the process ends.
  auto server = std::make_shared<Server>();
  if (!options.logFile.empty() && !server->log().Open(outside::ToWindowsPath(options.logFile))) {
    outside::Complain("winlirc-server: cannot create the log file");
    return kExitBadCommandLine;
  }
  if (!options.stampsFile.empty() && !server->stamps().Open(outside::ToWindowsPath(options.stampsFile))) {
    outside::Complain("winlirc-server: cannot create the stamps file");
    return kExitBadCommandLine;
  }
  // Opened before anything is served, so a missing script is a plain error.
  tastwerk::UniqueFileHandle script;
  if (!options.script.empty()) {
    script.reset(::CreateFileW(outside::ToWindowsPath(options.script).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!script) {
      server->Report("error: cannot open the script " + outside::ToUtf8(options.script));
      return kExitBadCommandLine;
    }
  }

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  ::RegisterClassW(&windowClass);
  ::CreateWindowExW(0, kWindowClass, L"winlirc-server", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 300, 100,
                    nullptr, nullptr, instance, nullptr);

  if (!server->Listen(options.port)) return kExitCannotListen;
  std::thread([server] { server->Watch(); }).detach();
  if (!options.readyFile.empty() &&
      !outside::ReplaceFileContent(outside::ToWindowsPath(options.readyFile), "listening\n")) {
    server->Report("error: cannot write the ready file");
    return kExitBadCommandLine;
  }

  if (!options.script.empty() || options.readStdin) {
    const DWORD mainThread = ::GetCurrentThreadId();
    std::thread([server, mainThread, readStdin = options.readStdin, script = std::move(script)] {
      Outcome outcome;
      if (script) {
        outside::LineReader lines(script.get());
        outcome = RunCommands(*server, lines, "script");
      }
      if (!outcome.stop && readStdin) {
        outside::LineReader lines(::GetStdHandle(STD_INPUT_HANDLE));
        outcome = RunCommands(*server, lines, "stdin");
      }
      if (outcome.stop) ::PostThreadMessageW(mainThread, kEnd, static_cast<WPARAM>(outcome.exitCode), 0);
    }).detach();
  }

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && message.message == kEnd) return static_cast<int>(message.wParam);
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
