// Runs remote buttons into the host with the real pieces of the program, before
// its start-up and settings exist: a hidden window holding the host's input
// box, one connection to WinLIRC, and the key map given on the command line.
//
//   tastwerk-slice --host HANDLE [--key FUNCTION=BUTTON]... [--port N]
//
// FUNCTION is a key of section "Tasten" (Lauter, Stop, ...) or its index 0-13.
// It sends "Register" first, then a command per button event, ends when the
// host writes "AppClose" into its box, and ends by itself when the host
// window has gone (checked every 5 s).
#include "host/host_channel.h"
#include "host/host_window_win.h"
#include "remote/data_handler.h"
#include "remote/number_format_win.h"
#include "remote/winlirc_socket_win.h"
#include "util/ansi_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <cwchar>
#include <optional>
#include <shellapi.h>
#include <string>
#include <vector>

namespace tastwerk {
namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT_PTR kHostWatchTimer = 1;
constexpr UINT kHostWatchMs = 5000;
constexpr int kAppCommId = 1;

struct Options {
  std::int32_t host = 0;
  std::uint16_t port = kWinLircPort;
  KeyMap keyMap;
};

std::optional<std::size_t> FunctionIndex(std::wstring_view name) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (kFunctions[i].iniKey == name || std::to_wstring(i) == name) return i;
  }
  return std::nullopt;
}

std::optional<Options> ParseOptions() {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args) return std::nullopt;
  std::vector<std::wstring> argv(args, args + count);
  ::LocalFree(args);

  Options options;
  for (std::size_t i = 1; i + 1 < argv.size(); i += 2) {
    const std::wstring& value = argv[i + 1];
    if (argv[i] == L"--host") {
      options.host = static_cast<std::int32_t>(std::wcstol(value.c_str(), nullptr, 10));
    } else if (argv[i] == L"--port") {
      options.port = static_cast<std::uint16_t>(std::wcstoul(value.c_str(), nullptr, 10));
    } else if (argv[i] == L"--key") {
      const std::size_t equals = value.find(L'=');
      const std::optional<std::size_t> index = FunctionIndex(value.substr(0, equals));
      if (equals == std::wstring::npos || !index) return std::nullopt;
      options.keyMap[*index] = value.substr(equals + 1);
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The slice has no settings window: it always works as the host's module.
class NoSettingsWindow final : public ReceivedKeyView {
 public:
  bool IsShown() const override { return false; }
  void ShowReceivedKey(const std::wstring&) override {}
};

class Slice {
 public:
  explicit Slice(Options options) : options_(std::move(options)), host_(options_.host) {}

  bool Create(HINSTANCE instance);
  void Start();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnAppCommChange();
  void OnSocket(WPARAM wParam, LPARAM lParam);
  void Unload();

  Options options_;
  HostWindow host_;
  NoSettingsWindow view_;
  // Both need the box's handle, so they come to life with the window.
  std::optional<HostChannel> channel_;
  std::optional<DataHandler> handler_;
  HWND window_ = nullptr;
  HWND appComm_ = nullptr;
  std::optional<WinLircSocket> socket_;
  bool unloading_ = false;
};

bool Slice::Create(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"TastwerkSlice";
  if (!::RegisterClassW(&windowClass)) return false;
  window_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"Tastwerk", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 300, 100, nullptr, nullptr, instance, this);
  if (!window_) return false;
  appComm_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 60, 25, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAppCommId)), instance, nullptr);
  if (!appComm_) return false;
  channel_.emplace(host_, Handle32FromHwnd(appComm_));
  handler_.emplace(options_.keyMap, UserNumberFormat(), FromAnsi, view_, *channel_);
  socket_.emplace(window_, kSocketMessage);
  return true;
}

void Slice::Start() {
  socket_->Connect(options_.port);
  ::SetTimer(window_, kHostWatchTimer, kHostWatchMs, nullptr);
  channel_->SendToHost(L"Register");
}

LRESULT CALLBACK Slice::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Slice*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;  // CreateWindowEx has not returned it yet
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Slice*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self ? self->HandleMessage(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Slice::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kAppCommId && HIWORD(wParam) == EN_CHANGE) OnAppCommChange();
      return 0;
    case kSocketMessage:
      OnSocket(wParam, lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kHostWatchTimer && !::IsWindow(HwndFromHandle32(options_.host))) Unload();
      return 0;
    case WM_CLOSE:
      Unload();
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Slice::OnAppCommChange() {
  wchar_t text[64] = {};
  ::GetWindowTextW(appComm_, text, 64);
  if (text[0] == L'\0') return;
  // Emptied before acting, so the host can tell it was taken.
  ::SetWindowTextW(appComm_, L"");
  if (std::wstring_view(text) == L"AppClose") Unload();
}

void Slice::OnSocket(WPARAM wParam, LPARAM lParam) {
  if (unloading_) return;
  std::string received;
  const WinLircSocket::Event event = socket_->OnSocketMessage(wParam, lParam, received);
  if (event == WinLircSocket::Event::kConnected) handler_->OnNewConnection();
  if (!received.empty()) handler_->OnDataArrival(received);
}

// The one way out: later requests (a second "AppClose", the host watch, a
// handler resuming inside a wait) find nothing left to do.
void Slice::Unload() {
  if (unloading_) return;
  unloading_ = true;
  ::KillTimer(window_, kHostWatchTimer);
  channel_->Close();
  socket_->Close();
  ::DestroyWindow(window_);
}

}  // namespace
}  // namespace tastwerk

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  std::optional<tastwerk::Options> options = tastwerk::ParseOptions();
  if (!options) return 2;
  tastwerk::WinsockScope winsock;
  if (!winsock.ok()) return 1;
  tastwerk::Slice slice(std::move(*options));
  if (!slice.Create(instance)) return 1;
  slice.Start();
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
