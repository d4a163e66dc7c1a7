#include "app/einstellungen_win.h"

#include "remote/number_format_win.h"
#include "ui/layout.h"
#include "ui/layout_control_win.h"
#include "ui/resource_ids.h"
#include "ui/window_title.h"
#include "util/ansi_win.h"
#include "util/window_text_win.h"

#include <shlobj.h>

namespace tastwerk {
namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT kHostHasRoomMessage = WM_APP + 2;
constexpr UINT_PTR kHostWatchTimer = 1;  // Timer1
constexpr UINT kHostWatchMs = 5000;
constexpr UINT_PTR kReconnectTimer = 2;
constexpr UINT_PTR kStuckHostTimer = 3;
constexpr UINT kStuckHostCheckMs = 1000;
// WinLIRC writes to its clients with a blocking send on the thread that
// receives IR, so a connection that fills up would stall it for every
// program. While reading pauses, a host that has taken no text for five
// checks in a row (Windows calls a window hung after 5 s without messages)
// is stuck: from then on we read on and drop the newest presses, so that
// only about a second of them ever waits in the connection.
constexpr int kChecksUntilStuck = 5;
// A flood must not keep the thread on this for long: 1 MiB a check.
constexpr int kHelpingsPerStuckCheck = 16;

}  // namespace

bool Einstellungen::Create(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_TASTWERK));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  // A second window in the same process (tests make several) shares the class.
  if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  // An owned window stays out of the taskbar; its owner is never shown.
  owner_.reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
  if (!owner_) return false;

  // A fixed dialog frame with a close box only. The settings panel gives
  // it its size, for the dpi of the screen it is on.
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  if (!::CreateWindowExW(kExStyle, kClassName, kWindowTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, owner_.get(),
                         nullptr, instance, this)) {
    return false;
  }
  // The one control a module needs; the settings panel places it with its
  // own controls when it lays out the window.
  appComm_ = CreateLayoutControl(window_, HostInputBoxRow(), instance);
  if (!appComm_) return false;
  settings_.Attach(window_, instance);

  hostPort_ = std::make_shared<HostWindow>(window_, kHostHasRoomMessage);
  channel_.emplace(hostPort_, Handle32FromHwnd(appComm_));
  module_.emplace(*this, *channel_);
  handler_.emplace(module_->keyMap(), UserNumberFormat(), FromAnsi, *this, *channel_);
  socket_.emplace(window_, kSocketMessage);
  return true;
}

void Einstellungen::Load(const std::vector<std::wstring>& arguments) { module_->StartUp(arguments); }

LRESULT CALLBACK Einstellungen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Einstellungen*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;  // CreateWindowEx has not returned it yet
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Einstellungen*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self) self->window_ = nullptr;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self ? self->HandleMessage(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Einstellungen::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case kSocketMessage:
      OnSocket(wParam, lParam);
      return 0;
    case kHostHasRoomMessage:
      OnHostHasRoom();
      return 0;
    case WM_TIMER:
      if (wParam == kHostWatchTimer) module_->OnHostWatchTick();
      if (wParam == kStuckHostTimer) OnStuckHostCheck();
      if (wParam == kReconnectTimer) {
        ::KillTimer(window_, kReconnectTimer);
        if (!module_->unloading()) ConnectWinLirc();
      }
      return 0;
    case WM_CLOSE:  // the close box, Alt+F4, Esc, or a polite request to end
      module_->Unload();
      return 0;
    case WM_ACTIVATE:
      if (settings_.OnActivate(wParam)) return 0;
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case DM_GETDEFID:  // asked by the dialog keys when the focus moves or Enter is pressed
      if (const int id = settings_.DefaultButton()) return MAKELRESULT(id, DC_HASDEFID);
      return 0;
    case WM_DPICHANGED:
      settings_.OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Einstellungen::OnCommand(int id, int code) {
  // What the dialog keys send when no control takes them: Esc acts as the
  // close box, Enter presses the focused button.
  if (id == IDCANCEL) {
    ::SendMessageW(window_, WM_CLOSE, 0, 0);
    return;
  }
  if (id == IDOK) {
    settings_.PressFocusedButton();
    return;
  }
  if (id == control_id::kAppComm) {
    if (code == EN_CHANGE) OnAppCommChange();
    return;
  }
  settings_.OnCommand(id, code);
}

void Einstellungen::OnAppCommChange() {
  const std::wstring text = WindowText(appComm_);
  if (text.empty()) return;  // our own emptying, below
  // Emptied before acting, so the host sees at once that we took it.
  ::SetWindowTextW(appComm_, L"");
  module_->OnHostText(text);
}

void Einstellungen::OnSocket(WPARAM wParam, LPARAM lParam) {
  if (module_->unloading()) return;
  std::string received;
  const WinLircSocket::Event event = socket_->OnSocketMessage(wParam, lParam, received);
  if (event == WinLircSocket::Event::kConnected) {
    reconnectDelay_.Reset();
    StopPause();
    handler_->OnNewConnection();
  }
  if (event == WinLircSocket::Event::kData) {
    // While the host is slow, lines are left in the connection rather than
    // piled up here; reading goes on when the host channel has room again.
    if (handler_->Busy()) {
      PauseReading();
      return;
    }
    socket_->Read(received);
  }
  // The last bytes before a close still count.
  if (!received.empty()) handler_->OnDataArrival(received);
  if (event == WinLircSocket::Event::kConnectFailed || event == WinLircSocket::Event::kClosed) {
    StopPause();
    ScheduleReconnect();
  }
  ResumeReadingIfPaused();
}

// A text has left the host channel's full queue: lines held back can go
// now, and reading goes on once nothing piles up any more.
void Einstellungen::OnHostHasRoom() {
  if (module_->unloading()) return;
  handler_->ProcessWaitingLines();
  ResumeReadingIfPaused();
}

void Einstellungen::PauseReading() {
  if (readingPaused_) return;
  readingPaused_ = true;
  writtenAtLastCheck_ = channel_->WrittenCount();
  checksWithoutProgress_ = 0;
  ::SetTimer(window_, kStuckHostTimer, kStuckHostCheckMs, nullptr);
}

void Einstellungen::StopPause() {
  readingPaused_ = false;
  if (window_) ::KillTimer(window_, kStuckHostTimer);
}

void Einstellungen::ResumeReadingIfPaused() {
  if (readingPaused_ && !handler_->Busy() && !module_->unloading()) {
    StopPause();
    socket_->NotifyDataAgain();
  }
}

// While reading pauses: a host that takes texts, however slowly, is caught
// up with all that waits; one that takes none for seconds loses the newest
// presses, since WinLIRC comes first.
void Einstellungen::OnStuckHostCheck() {
  if (!readingPaused_ || module_->unloading()) {
    StopPause();
    return;
  }
  const std::size_t written = channel_->WrittenCount();
  if (written != writtenAtLastCheck_) {
    writtenAtLastCheck_ = written;
    checksWithoutProgress_ = 0;
    return;
  }
  if (++checksWithoutProgress_ < kChecksUntilStuck) return;
  for (int helping = 0; helping < kHelpingsPerStuckCheck; ++helping) {
    std::string received;
    socket_->Read(received);
    if (received.empty()) return;
    handler_->OnDataArrival(received);
    handler_->DropLinesBeyondBound();
  }
}

void Einstellungen::ScheduleReconnect() {
  if (module_->unloading() || !window_) return;
  ::SetTimer(window_, kReconnectTimer, static_cast<UINT>(reconnectDelay_.Next()), nullptr);
}

std::wstring Einstellungen::ApplicationDataFolder() { return GetSpecialFolder(CSIDL_APPDATA); }

void Einstellungen::ConnectWinLirc() {
  if (!socket_->Connect()) ScheduleReconnect();
}

void Einstellungen::CloseWinLirc() {
  if (window_) ::KillTimer(window_, kReconnectTimer);
  StopPause();
  socket_->Close();
}

bool Einstellungen::HostWindowExists(std::int32_t hostWindow) {
  return ::IsWindow(HwndFromHandle32(hostWindow)) != FALSE;
}

void Einstellungen::SetHostWatch(bool on) {
  if (!window_) return;
  if (on) {
    ::SetTimer(window_, kHostWatchTimer, kHostWatchMs, nullptr);
  } else {
    ::KillTimer(window_, kHostWatchTimer);
  }
}

void Einstellungen::ShowSettings(const std::wstring& winLircPath, const KeyMap& keyMap) {
  settings_.Show(winLircPath, keyMap);
}

void Einstellungen::UseWinLirc(const std::wstring& path) {
  module_->SetWinLircPath(path);
  module_->StartChosenWinLirc();
}

std::wstring Einstellungen::SettingsFile() const { return module_->paths().SettingsFile(); }

void Einstellungen::EndProgram() { module_->Unload(); }

void Einstellungen::DestroyWindow() {
  if (window_) ::DestroyWindow(window_);
}

bool Einstellungen::IsShown() const { return window_ && ::IsWindowVisible(window_); }

void Einstellungen::ShowReceivedKey(const std::wstring& buttonName) { settings_.ShowReceivedKey(buttonName); }

}  // namespace tastwerk
