// refhost: stands in for the jukebox host's command window. Another program
// sets texts into it with WM_SETTEXT; refhost writes down every one of them
// byte for byte, empties the window the way the host does when it has taken a
// command, and on request answers the sender the way the host does. Tests read
// the record to see exactly what arrived, in which order, and whether a text
// was overwritten before the host got to it. With --record-says the record
// also holds, in turn, what the host wrote back ("S AppClose").
//
// The window is deliberately an ANSI window (RegisterClassA, DefWindowProcA):
// the host is a single-byte program, and only an ANSI window receives the
// bytes a sender passed to SendMessageA as those same bytes.
#include "util/windows_win.h"

#include <shlobj.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "common/clock.h"
#include "common/files.h"
#include "util/command_line_win.h"
#include "common/text.h"
#include "util/ansi_win.h"
#include "util/unique_handle_win.h"

namespace {

constexpr char kWindowClass[] = "RefHostCommandWindow";
constexpr UINT kCommandsWaiting = WM_APP + 1;
constexpr UINT_PTR kClearTimer = 1;
constexpr size_t kLinesShown = 40;

// How long a text stays in the window before the host takes it.
struct ClearAfter {
  bool never = false;
  UINT ms = 0;
};

std::optional<ClearAfter> ParseClearAfter(std::string_view text) {
  if (text == "never") return ClearAfter{true, 0};
  const auto ms = outside::ParseInteger(text, 0, USER_TIMER_MAXIMUM);
  if (!ms) return std::nullopt;
  return ClearAfter{false, static_cast<UINT>(*ms)};
}

// Window handles cross process boundaries as 32-bit numbers; the host writes
// them signed, as HandleToLong does.
std::string HandleText(HWND hwnd) { return std::to_string(HandleToLong(hwnd)); }

// Lines from standard input, handed from the reader thread to the window
// thread. Shared, because the reader may outlive the window.
struct CommandQueue {
  std::mutex mutex;
  std::deque<std::string> lines;
  // "wake" cannot wait in the queue: it is for a window thread that is
  // asleep in "busy" or in a hung text, so the reader sets this at once.
  tastwerk::UniqueHandle wake{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

class Host {
 public:
  Host(outside::LineFile& record, outside::LineFile& stamps, ClearAfter clearAfter, bool recordSays,
       std::shared_ptr<CommandQueue> commands)
      : record_(record),
        stamps_(stamps),
        clearAfter_(clearAfter),
        recordSays_(recordSays),
        commands_(std::move(commands)) {}
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool Create(HINSTANCE instance, bool show) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Host::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassA(&windowClass)) return false;
    // Created with an empty title: an empty window is one with no command
    // waiting in it.
    if (!::CreateWindowExA(0, kWindowClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 720, 480,
                           nullptr, nullptr, instance, this)) {
      return false;
    }
    if (show) ::ShowWindow(hwnd_, SW_SHOW);
    return true;
  }

  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* host = static_cast<Host*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      host->hwnd_ = hwnd;
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
    }
    auto* host = reinterpret_cast<Host*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (host == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    return host->Handle(message, wParam, lParam);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_SETTEXT: return OnSetText(wParam, lParam);
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH:
        // A host busy with its library answers late, but answers.
        if (slowReadsMs_ != 0) ::Sleep(slowReadsMs_);
        break;
      case WM_TIMER:
        if (wParam != kClearTimer) break;
        StopClearTimer();
        Empty();
        return 0;
      case kCommandsWaiting: RunWaitingCommands(); return 0;
      case WM_PAINT: Paint(); return 0;
      case WM_DESTROY:
        ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(hwnd_, message, wParam, lParam);
  }

  LRESULT OnSetText(WPARAM wParam, LPARAM lParam) {
    // Taken first, so the time says when the text reached us, not when we
    // were done writing it down.
    const int64_t arrived = outside::ClockNanoseconds();
    const char* text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
    // A text still in the window is one the host has not taken yet; a new one
    // now overwrites it, and the host never sees the old one.
    const bool wasEmpty = ::DefWindowProcA(hwnd_, WM_GETTEXTLENGTH, 0, 0) == 0;
    Record(std::string(wasEmpty ? "T " : "O ") + outside::EscapeBytes(text));
    stamps_.Write(std::to_string(arrived));
    lastText_ = text;
    const LRESULT result = ::DefWindowProcA(hwnd_, WM_SETTEXT, wParam, lParam);
    TextIsWaiting();
    // A host that hangs while it handles a text, after it had answered
    // quickly that its window was empty: the sender's write does not return.
    if (hangInNextTextMs_ != 0) SleepUnlessWoken(std::exchange(hangInNextTextMs_, 0));
    return result;
  }

  // Called whenever the window holds a text: take it now, later or never.
  void TextIsWaiting() {
    if (clearAfter_.never) return;
    if (clearAfter_.ms == 0) {
      Empty();
      return;
    }
    // The timer starts with the first text that finds the window empty and is
    // not pushed back by later ones, like a host that looks at its window every
    // so often: a steady stream of texts is still taken, each one late or lost.
    if (!clearTimerRunning_) {
      ::SetTimer(hwnd_, kClearTimer, clearAfter_.ms, nullptr);
      clearTimerRunning_ = true;
    }
  }

  void StopClearTimer() {
    if (!clearTimerRunning_) return;
    ::KillTimer(hwnd_, kClearTimer);
    clearTimerRunning_ = false;
  }

  // The host takes a command by emptying its window. Straight to
  // DefWindowProcA, so emptying is not itself recorded as a text received.
  void Empty() { ::DefWindowProcA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); }

  void Record(std::string line) {
    record_.Write(line);
    shown_.push_back(std::move(line));
    if (shown_.size() > kLinesShown) shown_.pop_front();
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void RunWaitingCommands() {
    std::deque<std::string> lines;
    {
      std::lock_guard lock(commands_->mutex);
      lines.swap(commands_->lines);
    }
    for (const std::string& line : lines) {
      if (hwnd_ == nullptr) return;  // "quit" came first
      RunCommand(line);
    }
  }

  void RunCommand(std::string_view line) {
    const size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view argument = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    if (command.empty()) return;
    if (command == "clear-after") {
      const auto clearAfter = ParseClearAfter(argument);
      if (!clearAfter) {
        outside::Complain("refhost: clear-after needs milliseconds or \"never\"");
        return;
      }
      clearAfter_ = *clearAfter;
      StopClearTimer();
      if (::DefWindowProcA(hwnd_, WM_GETTEXTLENGTH, 0, 0) != 0) TextIsWaiting();
    } else if (command == "busy" || command == "hang-in-next-text" || command == "slow-reads") {
      const auto ms = outside::ParseInteger(argument, 0, INT32_MAX);
      if (!ms) {
        outside::Complain("refhost: " + std::string(command) + " needs milliseconds");
        return;
      }
      if (command == "busy") {
        // Handles no message at all for a while, as a host loading its
        // music library does: texts sent meanwhile wait in its queue.
        ::ResetEvent(commands_->wake.get());
        SleepUnlessWoken(static_cast<DWORD>(*ms));
      } else if (command == "hang-in-next-text") {
        // A "wake" from now on ends the hang, even one sent before the
        // text has come.
        ::ResetEvent(commands_->wake.get());
        hangInNextTextMs_ = static_cast<DWORD>(*ms);
      } else {
        slowReadsMs_ = static_cast<DWORD>(*ms);
      }
    } else if (command == "clear") {
      StopClearTimer();
      Empty();
    } else if (command == "say") {
      Say(argument);
    } else if (command == "quit") {
      ::DestroyWindow(hwnd_);
    } else {
      outside::Complain("refhost: unknown command: " + std::string(line));
    }
  }

  // A host that is busy or hung comes back on its own after `ms`, or at
  // once when the test says "wake".
  void SleepUnlessWoken(DWORD ms) { ::WaitForSingleObject(commands_->wake.get(), ms); }

  // The host answers whoever sent the last text: that text starts with the
  // sender's window handle and a "|".
  void Say(std::string_view escaped) {
    const auto text = outside::DecodeEscapes(escaped);
    if (!text) {
      outside::Complain("refhost: say: bad escape in text");
      return;
    }
    if (!lastText_) return;
    const std::string_view last = *lastText_;
    // Signed as the sender writes it; unsigned accepted too, it is the same
    // 32 bits.
    const auto value = outside::ParseInteger(last.substr(0, last.find('|')), INT32_MIN, UINT32_MAX);
    if (!value) {
      outside::Complain("refhost: say: the last text does not start with a window handle");
      return;
    }
    // A 32-bit handle widens by sign extension; that is how 64-bit Windows
    // hands window handles to and from 32-bit programs.
    const auto target = reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<int32_t>(*value)));
    // Written down before it goes: while the receiver handles it, texts it
    // sends us still arrive (a thread waiting in SendMessage handles the
    // messages sent to it), and they belong after this line.
    if (recordSays_) Record("S " + std::string(escaped));
    ::SendMessageA(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text->c_str()));
  }

  // Only for watching a demo: the window's handle and the latest record lines.
  void Paint() {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(hwnd_, &paint);
    std::string lines = "refhost " + HandleText(hwnd_) + " - texts received:\r\n";
    for (const std::string& line : shown_) lines += line + "\r\n";
    RECT area;
    ::GetClientRect(hwnd_, &area);
    ::InflateRect(&area, -6, -6);
    const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(ANSI_FIXED_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, lines.c_str(), static_cast<int>(lines.size()), &area, DT_LEFT | DT_TOP | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::EndPaint(hwnd_, &paint);
  }

  HWND hwnd_ = nullptr;
  outside::LineFile& record_;
  outside::LineFile& stamps_;  // one line per record line; may be unopened
  ClearAfter clearAfter_;
  const bool recordSays_;
  bool clearTimerRunning_ = false;
  DWORD slowReadsMs_ = 0;
  DWORD hangInNextTextMs_ = 0;
  std::optional<std::string> lastText_;
  std::deque<std::string> shown_;
  std::shared_ptr<CommandQueue> commands_;
};

// Commands arrive on standard input while the window thread is busy with its
// messages, so a thread of their own waits for them. When input ends, or there
// is none, the host simply goes on.
void ReadCommands(HWND hwnd, std::shared_ptr<CommandQueue> commands) {
  outside::LineReader input(::GetStdHandle(STD_INPUT_HANDLE));
  while (auto line = input.Next()) {
    if (*line == "wake") {
      ::SetEvent(commands->wake.get());
      continue;
    }
    {
      std::lock_guard lock(commands->mutex);
      commands->lines.push_back(std::move(*line));
    }
    ::PostMessageA(hwnd, kCommandsWaiting, 0, 0);
  }
}

// The host tells its modules where its window is through this INI file in
// its own folder under the roaming application data.
bool WriteModuleIni(HWND hwnd) {
  wchar_t appData[MAX_PATH];
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData))) {
    return false;
  }
  std::wstring folder = std::wstring(appData) + L"\\Klangbolt 6";
  for (const wchar_t* part : {L"", L"\\Module"}) {
    folder += part;
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  // The host is a single-byte program and writes its INI files the ANSI way.
  const std::string ini = tastwerk::ToAnsi(folder + L"\\Module.ini");
  return ::WritePrivateProfileStringA("Einstellungen", "AppCommPort", HandleText(hwnd).c_str(), ini.c_str()) != 0;
}

struct Options {
  std::wstring record;
  std::wstring hwndFile;
  std::wstring stamps;
  ClearAfter clearAfter;
  bool writeModuleIni = false;
  bool recordSays = false;
  bool show = false;
};

constexpr char kUsage[] =
    "usage: refhost --record FILE [--clear-after MS|never] [--hwnd-file FILE] [--stamps FILE] [--write-module-ini] "
    "[--record-says] [--show]";

std::optional<Options> ParseCommandLine() {
  Options options;
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& name = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (name == L"--record" && hasValue) {
      options.record = arguments[++i];
    } else if (name == L"--hwnd-file" && hasValue) {
      options.hwndFile = arguments[++i];
    } else if (name == L"--stamps" && hasValue) {
      options.stamps = arguments[++i];
    } else if (name == L"--clear-after" && hasValue) {
      const auto clearAfter = ParseClearAfter(outside::ToUtf8(arguments[++i]));
      if (!clearAfter) return std::nullopt;
      options.clearAfter = *clearAfter;
    } else if (name == L"--write-module-ini") {
      options.writeModuleIni = true;
    } else if (name == L"--record-says") {
      options.recordSays = true;
    } else if (name == L"--show") {
      options.show = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.record.empty()) return std::nullopt;
  return options;
}

}  // namespace

// Exit codes: 0 after "quit" or WM_CLOSE, 1 when the record, the window or
// one of the files cannot be made, 2 for a bad command line.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const auto options = ParseCommandLine();
  if (!options) {
    outside::Complain(kUsage);
    return 2;
  }
  outside::LineFile record;
  if (!record.Open(outside::ToWindowsPath(options->record))) {
    outside::Complain("refhost: cannot create the record file");
    return 1;
  }
  outside::LineFile stamps;
  if (!options->stamps.empty() && !stamps.Open(outside::ToWindowsPath(options->stamps))) {
    outside::Complain("refhost: cannot create the stamps file");
    return 1;
  }
  auto commands = std::make_shared<CommandQueue>();
  Host host(record, stamps, options->clearAfter, options->recordSays, commands);
  if (!host.Create(instance, options->show)) {
    outside::Complain("refhost: cannot create the window");
    return 1;
  }
  if (options->writeModuleIni && !WriteModuleIni(host.hwnd())) {
    outside::Complain("refhost: cannot write Module.ini");
    return 1;
  }
  std::thread(ReadCommands, host.hwnd(), commands).detach();
  // Last, because a test takes this file as the sign that the host is ready.
  if (!options->hwndFile.empty() &&
      !outside::ReplaceFileContent(outside::ToWindowsPath(options->hwndFile), HandleText(host.hwnd()) + "\n")) {
    outside::Complain("refhost: cannot write the window handle file");
    return 1;
  }

  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return 0;
}
