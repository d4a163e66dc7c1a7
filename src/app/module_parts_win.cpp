#include "app/module_parts_win.h"

#include "copies/copy_messages_win.h"
#include "copies/run_mode_mark_win.h"
#include "remote/number_format.h"
#include "texts/german.h"
#include "ui/button_meaning.h"
#include "ui/layout.h"
#include "ui/layout_control_win.h"
#include "ui/resource_ids.h"
#include "util/ansi_win.h"
#include "util/file_path.h"
#include "util/timings.h"

#include <shlobj.h>

#include <cwchar>

namespace tastwerk {
namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT kHostIsSlowMessage = WM_APP + 2;
constexpr UINT kWinLircEndedMessage = WM_APP + 3;
constexpr UINT kConnectionEndedMessage = WM_APP + 4;  // found by the flow, said as FD_CLOSE would
constexpr UINT_PTR kHostWatchTimer = 1;  // Timer1
constexpr auto kHostWatchMs = static_cast<UINT>(timing::kHostWatch.count());
constexpr UINT_PTR kReconnectTimer = 2;
constexpr UINT_PTR kStuckHostTimer = 3;
constexpr UINT_PTR kWinLircRestartTimer = 4;  // once, a second after a crash

// "21:04:13", in the user's time zone.
std::wstring LocalTimeOfDay(std::chrono::system_clock::time_point at) {
  // The system clock counts from 1970, FILETIME in 100 ns from 1601.
  constexpr std::uint64_t k1601To1970 = 116444736000000000ULL;
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
      at.time_since_epoch());
  const std::uint64_t since1601 = k1601To1970 + static_cast<std::uint64_t>(ticks.count());
  const FILETIME utc{static_cast<DWORD>(since1601), static_cast<DWORD>(since1601 >> 32)};
  FILETIME local{};
  SYSTEMTIME time{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &time)) return L"?";
  wchar_t text[16];
  ::swprintf(text, 16, L"%02u:%02u:%02u", time.wHour, time.wMinute, time.wSecond);
  return text;
}

UINT_PTR TimerId(PressFlow::Timer timer) {
  return timer == PressFlow::Timer::kReconnect ? kReconnectTimer : kStuckHostTimer;
}

}  // namespace

ModuleParts::ModuleParts(HWND window, HWND appComm, HINSTANCE instance, RunMode mode)
    : runMode_(mode), window_(window), appComm_(appComm) {
  hostPort_ = std::make_shared<HostWindow>(window_, kHostIsSlowMessage);
  channel_.emplace(hostPort_, Handle32FromHwnd(appComm_), log_);
  module_.emplace(*this, *channel_, *log_);
  socket_.emplace(window_, kSocketMessage, hostPort_->SocketEvent());
  // The key map comes with start-up, before any press can arrive.
  flow_.emplace(*this, *socket_, *channel_, KeyMap{}, UserNumberFormat(), FromAnsi, *log_);
  settings_.Attach(window_, instance);
}

LRESULT ModuleParts::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case kSocketMessage:
      if (const std::optional<ConnectionNews> news = WinLircSocket::NewsIn(lParam)) OnConnectionNews(wParam, *news);
      return 0;
    case kConnectionEndedMessage:
      OnConnectionNews(wParam, ConnectionNews{ConnectionEvent::kClose, 0});
      return 0;
    case kHostIsSlowMessage:
      flow_->OnHostIsSlow();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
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
    case kWinLircEndedMessage:
      OnWinLircEnded(wParam);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      // Messages registered by name, as those another copy of ours sends.
      if (message >= 0xC000 && message <= 0xFFFF) {
        if (IsHowItStands(message)) return TellHowItStands();
        if (OnMessageOfAnotherCopy(message, wParam, lParam)) return 0;
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void ModuleParts::OnCommand(int id, int code) {
  // What the dialog keys send when no control takes them: Esc acts as the
  // close box, Enter presses the focused button.
  if (id == IDCANCEL) {
    ::SendMessageW(window_, WM_CLOSE, 0, 0);
    return;
  }
  if (id == IDOK) {
    ActOn(settings_.PressFocusedButton());
    return;
  }
  if (id == control_id::kAppComm) {
    if (code == EN_CHANGE) OnAppCommChange();
    return;
  }
  ActOn(settings_.OnCommand(id, code));
}

void ModuleParts::OnAppCommChange() {
  const std::wstring text = WindowText(appComm_);
  if (text.empty()) return;  // our own emptying, below
  // Emptied before acting, so the host sees at once that we took it.
  ::SetWindowTextW(appComm_, L"");
  module_->OnHostText(text);
}

void ModuleParts::OnTimer(UINT_PTR timer) {
  if (timer == kHostWatchTimer) {
    // Before the host is looked at: a module that ends at this look ends
    // the watch with it.
    TakeUpAnUntoldWinLircEnd();
    if (runMode_ == RunMode::kModule) {
      module_->OnHostWatchTick();
      flow_->OnHostWatchTick();
    } else if (waiting_.AnyWaits()) {
      // A waiting copy that was killed never says that it gave up.
      waiting_.LookWhetherTheyRun();
      settings_.ShowModuleWaits(waiting_.AnyWaits());
    }
    return;
  }
  if (timer == kWinLircRestartTimer) {
    ::KillTimer(window_, kWinLircRestartTimer);
    module_->OnWinLircRestartDue();
    return;
  }
  if (timer == kReconnectTimer) flow_->OnTimer(PressFlow::Timer::kReconnect);
  if (timer == kStuckHostTimer) flow_->OnTimer(PressFlow::Timer::kStuckHostLook);
}

void ModuleParts::OnConnectionNews(WPARAM connection, const ConnectionNews& news) {
  if (flow_->OnNews(static_cast<std::uintptr_t>(connection), news) && status_.Heard(news)) ShowWinLircStatus();
}

void ModuleParts::WinLircStarted(const std::wstring& path, WinLircStart outcome) {
  status_.Started(path, outcome);
  ShowWinLircStatus();
}

// Only the settings window shows it; as the module, nobody would see it.
void ModuleParts::ShowWinLircStatus() { settings_.ShowStatus(StatusText(status_.state())); }

void ModuleParts::StartTimer(PressFlow::Timer timer, int ms) {
  windowThread_.Check("StartTimer");
  if (window_) ::SetTimer(window_, TimerId(timer), static_cast<UINT>(ms), nullptr);
}

Notice ModuleParts::ConnectionEnded() { return WindowNotice(window_, kConnectionEndedMessage); }

void ModuleParts::StopTimer(PressFlow::Timer timer) {
  windowThread_.Check("StopTimer");
  if (window_) ::KillTimer(window_, TimerId(timer));
}

std::wstring ModuleParts::ApplicationDataFolder() { return GetSpecialFolder(CSIDL_APPDATA); }

void ModuleParts::ConnectWinLirc() { flow_->Connect(); }

void ModuleParts::CloseWinLirc() { flow_->Close(); }

bool ModuleParts::HostWindowExists(std::int32_t hostWindow) {
  return ::IsWindow(HwndFromHandle32(hostWindow)) != FALSE;
}

void ModuleParts::SetHostWatch(bool on) {
  windowThread_.Check("SetHostWatch");
  if (!window_) return;
  if (on) {
    ::SetTimer(window_, kHostWatchTimer, kHostWatchMs, nullptr);
  } else {
    ::KillTimer(window_, kHostWatchTimer);
  }
}

void ModuleParts::UseSettings(const Settings& settings, const ModulePaths& paths) {
  if (settings.log) log_->Open(paths.LogFile());
  flow_->UseKeyMap(settings.keyMap);
  settingsRead_ = settings;
  settingsFile_ = paths.SettingsFile();
}

void ModuleParts::ShowSettings() {
  flow_->ShowNamesIn(settings_);
  settings_.Show(settingsRead_, settingsFile_);
  // The settings window has no host to watch, but looks as often at what
  // no message may tell it.
  if (window_) ::SetTimer(window_, kHostWatchTimer, kHostWatchMs, nullptr);
}

void ModuleParts::ActOn(const PanelReport& report) {
  switch (report.what) {
    case PanelReport::What::kNothing:
      return;
    case PanelReport::What::kWinLircChosen:
      module_->SetWinLircPath(report.winLircPath);
      module_->StartChosenWinLirc();
      return;
    case PanelReport::What::kSavedAndEnd:
      module_->Unload(german::log::kWhyUserSavedAndEnded);
      return;
  }
}

void ModuleParts::UseHostWindow(std::int32_t hostWindow) {
  hostPort_->Attach(hostWindow);
  if (window_) MarkHostWindow(window_, hostWindow);
}

void ModuleParts::MarkEnding() {
  if (window_) MarkCopyEnding(window_);
}

void ModuleParts::WatchStartedWinLirc() {
  if (!window_) return;
  if (!winLircWatch_.Watch(processes_.TakeStartedProcess(), WindowNotice(window_, kWinLircEndedMessage)) &&
      log_->on()) {
    log_->Write(german::log::kNoLongerWatched);
  }
}

void ModuleParts::OnWinLircEnded(WPARAM watch) {
  // A report of a watch stopped since (we closed WinLIRC, or the user chose
  // another one) finds nothing.
  if (const std::optional<ProcessEnd> end = winLircWatch_.TakeEnd(watch)) module_->OnWinLircEnded(end->exitCode);
}

void ModuleParts::TakeUpAnUntoldWinLircEnd() {
  if (const std::optional<ProcessEnd> end = winLircWatch_.TakeUntoldEnd()) module_->OnWinLircEnded(end->exitCode);
}

void ModuleParts::ScheduleWinLircRestart(std::chrono::milliseconds delay) {
  windowThread_.Check("ScheduleWinLircRestart");
  if (window_) ::SetTimer(window_, kWinLircRestartTimer, static_cast<UINT>(delay.count()), nullptr);
}

void ModuleParts::WinLircEnded(WinLircEnd how) {
  status_.Ended(how);
  ShowWinLircStatus();
}

bool ModuleParts::OnMessageOfAnotherCopy(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<ModuleWaits> news = ReadModuleWaits(message, wParam, lParam)) {
    waiting_.Says(news->processId, news->waits);
    settings_.ShowModuleWaits(waiting_.AnyWaits());
    return true;
  }
  if (IsLookAtYourHost(message)) {
    if (runMode_ == RunMode::kModule) module_->OnHostWatchTick();
    return true;
  }
  return false;
}

LRESULT ModuleParts::TellHowItStands() {
  if (!window_) return 0;
  if (!howItStands_) {
    howItStands_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id::kHowItStands)),
                                     nullptr, nullptr);
    if (!howItStands_) return 0;
  }
  const LastPress last = flow_->LastPressed();
  german::box::LastButton button;
  if (!last.button.empty()) {
    button.button = last.button;
    button.outcome = !last.command.empty() ? german::box::Sent(CommandInWindowWords(last.command))
                     : last.whyNothing == SentNothing::kButtonUnassigned
                         ? std::wstring(german::box::kNothingSentUnassigned)
                         : std::wstring(german::box::kNothingSentRepeat);
    button.time = LocalTimeOfDay(last.at);
  }
  ::SetWindowTextW(howItStands_, german::box::HowTheModuleStands(StatusText(status_.state()), button).c_str());
  return reinterpret_cast<LRESULT>(howItStands_);
}

void ModuleParts::DestroyWindow() {
  if (window_) ::DestroyWindow(window_);
}

}  // namespace tastwerk
