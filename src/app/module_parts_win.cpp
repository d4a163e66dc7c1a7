#include "app/module_parts_win.h"

#include "copies/copy_messages_win.h"
#include "copies/how_it_stands.h"
#include "copies/run_mode_mark_win.h"
#include "remote/number_format.h"
#include "texts/german.h"
#include "ui/layout_control_win.h"
#include "ui/resource_ids.h"
#include "util/ansi_win.h"
#include "util/file_path.h"
#include "util/time_of_day_win.h"
#include "util/timings.h"
#include "util/win32_time_win.h"

#include <shlobj.h>

namespace tastwerk {
namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT kHostIsSlowMessage = WM_APP + 2;
constexpr UINT kWinLircEndedMessage = WM_APP + 3;
constexpr UINT kConnectionEndedMessage = WM_APP + 4;  // found by the flow, said as FD_CLOSE would
constexpr UINT kReceivedKeyMessage = WM_APP + 5;      // a press's name, while the module shows its window
constexpr UINT_PTR kHostWatchTimer = 1;  // Timer1
constexpr UINT_PTR kReconnectTimer = 2;
constexpr UINT_PTR kStuckHostTimer = 3;
constexpr UINT_PTR kWinLircRestartTimer = 4;  // once, timing::kWinLircRestartDelay after a crash

// OnTimer holds the reverse of this mapping; a new PressFlow::Timer value needs an id of its own
// here, or it would share the stuck-host timer.
UINT_PTR TimerId(PressFlow::Timer timer) {
  return timer == PressFlow::Timer::kReconnect ? kReconnectTimer : kStuckHostTimer;
}

}  // namespace

ModuleParts::ModuleParts(HWND window, HWND appComm, HINSTANCE instance, RunMode mode)
    : runMode_(mode), window_(window), appComm_(appComm), postedKeys_(window, kReceivedKeyMessage) {
  hostPort_ = std::make_shared<HostWindow>(window_, kHostIsSlowMessage);
  channel_.emplace(hostPort_, Handle32FromHwnd(appComm_), log_);
  module_.emplace(*this, *channel_, *log_);
  // The key map comes with start-up, before any press can arrive.
  flow_.emplace(*this, std::make_unique<WinLircSocket>(window_, kSocketMessage, hostPort_->SocketEvent()), *channel_,
                KeyMap{}, UserNumberFormat(), FromAnsi, *log_);
  settings_.Attach(window_, instance);
}

LRESULT ModuleParts::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  windowThread_.Check("ModuleParts::HandleMessage");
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
    case kReceivedKeyMessage: {
      const std::wstring name = PostedKeyView::Take(lParam);
      // A name posted just before the window hid is not shown any more.
      if (module_->WindowShown()) settings_.ShowReceivedKey(name);
      return 0;
    }
    case kHostIsSlowMessage:
      flow_->OnHostIsSlow();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CLOSE:  // the close box, Alt+F4, Esc, or a polite request to end
      // The module's own window closes, and the module runs on.
      if (module_->WindowShown()) {
        module_->OnWindowClosed();
        return 0;
      }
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
    // Other notifications of the input box end here too and don't reach the settings panel.
    if (code == EN_CHANGE) OnAppCommChange();
    return;
  }
  ActOn(settings_.OnCommand(id, code));
}

// Emptying the box can bring EN_CHANGE back in here before SetWindowTextW returns. With "abc" in
// the box, the outer call holds its copy, the inner one finds nothing and returns, and the module
// gets "abc" once.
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
  if (flow_->OnNews(static_cast<std::uintptr_t>(connection), news)) statusLine_.Heard(news);
}

void ModuleParts::WinLircStarted(const std::wstring& path, WinLircStart outcome) {
  windowThread_.Check("WinLircStarted");
  statusLine_.Started(path, outcome);
}

void ModuleParts::StartTimer(PressFlow::Timer timer, std::chrono::milliseconds period) {
  windowThread_.Check("StartTimer");
  if (window_) SetWindowTimer(window_, TimerId(timer), period);
}

// The flow asks for this while it is being constructed, so window_ must be set by then; the
// initializer list sees to that.
Notice ModuleParts::ConnectionEnded() { return WindowNotice(window_, kConnectionEndedMessage); }

void ModuleParts::StopTimer(PressFlow::Timer timer) {
  windowThread_.Check("StopTimer");
  if (window_) ::KillTimer(window_, TimerId(timer));
}

std::wstring ModuleParts::ApplicationDataFolder() { return GetSpecialFolder(CSIDL_APPDATA); }

void ModuleParts::ConnectWinLirc() { flow_->Connect(); }

void ModuleParts::CloseWinLirc() { flow_->Close(); }

bool ModuleParts::HostWindowExists(std::int32_t hostWindow) {
  // Windows reuses handles, so true says only that some window has this one now.
  return ::IsWindow(HwndFromHandle32(hostWindow)) != FALSE;
}

void ModuleParts::SetHostWatch(bool on) {
  windowThread_.Check("SetHostWatch");
  if (!window_) return;
  if (on) {
    SetWindowTimer(window_, kHostWatchTimer, timing::kHostWatch);
  } else {
    ::KillTimer(window_, kHostWatchTimer);
  }
}

void ModuleParts::UseSettings(const Settings& settings, const ModulePaths& paths) {
  if (settings.log) log_->Open(paths.LogFile(), kLogFileBytes);
  flow_->UseSettings(settings);
  settingsRead_ = settings;
  settingsFile_ = paths.SettingsFile();
}

void ModuleParts::ShowSettings() {
  flow_->ShowNamesIn(settings_);
  settings_.Show(settingsRead_, settingsFile_, ShownAs::kSettingsWindow);
  // The settings window has no host to watch, but looks as often at what
  // no message may tell it.
  if (window_) SetWindowTimer(window_, kHostWatchTimer, timing::kHostWatch);
}

void ModuleParts::ShowModuleWindow(const Settings& inForce) {
  windowThread_.Check("ShowModuleWindow");
  if (!window_) return;
  flow_->ShowNamesWhileShown(&postedKeys_);
  settings_.Show(inForce, settingsFile_, ShownAs::kModuleWindow);
}

void ModuleParts::HideModuleWindow() {
  windowThread_.Check("HideModuleWindow");
  flow_->ShowNamesWhileShown(nullptr);
  if (window_) settings_.Hide();
}

void ModuleParts::UseSavedSettings(const Settings& saved) { flow_->UseSettings(saved); }

void ModuleParts::PostedKeyView::ShowReceivedKey(const std::wstring& buttonName) {
  auto name = std::make_unique<std::wstring>(buttonName);
  // Owned by the message once it is posted; a window gone meanwhile takes
  // it with the process.
  if (::PostMessageW(window_, message_, 0, reinterpret_cast<LPARAM>(name.get()))) name.release();
}

std::wstring ModuleParts::PostedKeyView::Take(LPARAM posted) {
  const std::unique_ptr<std::wstring> name(reinterpret_cast<std::wstring*>(posted));
  return *name;
}

void ModuleParts::ActOn(const PanelReport& report) {
  switch (report.what) {
    case PanelReport::What::kNothing:
      return;
    case PanelReport::What::kWinLircChosen:
      module_->SetWinLircPath(report.winLircPath);
      module_->StartChosenWinLirc();
      return;
    case PanelReport::What::kSaved:
      if (runMode_ == RunMode::kModule) {
        module_->OnSavedInTheWindow(report.saved, report.afterSaving == AfterSaving::kHideWindow);
      } else if (report.afterSaving == AfterSaving::kEndProgram) {
        module_->Unload(german::log::kWhyUserSavedAndEnded);
      }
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
  windowThread_.Check("WatchStartedWinLirc");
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
  if (window_) SetWindowTimer(window_, kWinLircRestartTimer, delay);
}

void ModuleParts::StopWatchingWinLirc() {
  windowThread_.Check("StopWatchingWinLirc");
  winLircWatch_.Stop();
}

void ModuleParts::WinLircEnded(WinLircEnd how) {
  windowThread_.Check("WinLircEnded");
  statusLine_.Ended(how);
}

bool ModuleParts::OnMessageOfAnotherCopy(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<ModuleWaits> news = ReadModuleWaits(message, wParam, lParam)) {
    waiting_.Says(news->processId, news->waits);
    settings_.ShowModuleWaits(waiting_.AnyWaits());
    return true;
  }
  if (IsShowYourWindow(message)) {
    if (runMode_ == RunMode::kModule) module_->OnShowWindowAsked();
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
  const std::wstring answer = HowItStands(statusLine_.Text(), flow_->LastPressed(), LocalTimeOfDay);
  return reinterpret_cast<LRESULT>(howItStands_.Hold(window_, answer));
}

void ModuleParts::DestroyWindow() {
  // WM_DESTROY and WM_NCDESTROY arrive inside this call, so window_ is already null when it
  // returns and a second call does nothing.
  if (window_) ::DestroyWindow(window_);
}

}  // namespace tastwerk
