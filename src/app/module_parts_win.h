// The module's parts, wired in one place: the host's input box and channel,
// the module's life, WinLIRC's socket and watch, the flow of presses, the
// settings panel, the log; and what the platform lends each of them. The
// program's window (Einstellungen) makes them once it exists and hands
// them its messages.
#pragma once

#include "app/module_life.h"
#include "config/ini_file_win.h"
#include "copies/how_it_stands_win.h"
#include "copies/waiting_copies_win.h"
#include "flow/press_flow.h"
#include "host/host_channel.h"
#include "host/host_window_win.h"
#include "ui/settings_panel_win.h"
#include "ui/winlirc_status_line.h"
#include "util/file_log_win.h"
#include "util/thread_check.h"
#include "util/windows_win.h"
#include "winlirc/process_system_win.h"
#include "winlirc/process_watch_win.h"
#include "winlirc/winlirc_socket_win.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tastwerk {

class ModuleParts final : public ModulePlatform, public PressFlow::Platform {
 public:
  // `window` carries `mode` from its creation; `appComm` is its input box
  // for the host.
  ModuleParts(HWND window, HWND appComm, HINSTANCE instance, RunMode mode);
  ModuleParts(const ModuleParts&) = delete;
  ModuleParts& operator=(const ModuleParts&) = delete;

  // The start-up sequence; afterwards the message loop runs the program.
  void StartUp(const std::vector<std::wstring>& arguments) { module_->StartUp(arguments); }
  // The window's messages, from its window procedure.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window is gone (WM_NCDESTROY): nothing more is asked of it.
  void WindowGone() { window_ = nullptr; }
  // The host channel's thread stops feeding before anything it uses goes.
  void StopTheChannel() { channel_->Close(); }
  // Where a received button's name is shown in settings mode.
  ReceivedKeyView& ReceivedKeys() { return settings_; }

 private:
  // The window's messages come on its thread, which these need.
  void OnAppCommChange() TW_REQUIRES(windowThread_);
  void OnConnectionNews(WPARAM connection, const ConnectionNews& news) TW_REQUIRES(windowThread_);
  void OnTimer(UINT_PTR timer) TW_REQUIRES(windowThread_);
  void OnCommand(int id, int code) TW_REQUIRES(windowThread_);
  void OnWinLircEnded(WPARAM watch) TW_REQUIRES(windowThread_);
  // The watch's report, if the system would not post it, at the window's
  // next look.
  void TakeUpAnUntoldWinLircEnd() TW_REQUIRES(windowThread_);
  // A user's second start asks how the module stands: the answer waits in
  // a hidden control, whose handle is the message's result.
  LRESULT TellHowItStands() TW_REQUIRES(windowThread_);
  // A registered message of another copy of ours; false for any other.
  bool OnMessageOfAnotherCopy(UINT message, WPARAM wParam, LPARAM lParam) TW_REQUIRES(windowThread_);

  // ModulePlatform
  std::wstring ApplicationDataFolder() override;
  IniStore& Ini() override { return ini_; }
  ProcessSystem& Processes() override { return processes_; }
  void ConnectWinLirc() override;
  void CloseWinLirc() override;
  void UseSettings(const Settings& settings, const ModulePaths& paths) override;
  void UseHostWindow(std::int32_t hostWindow) override;
  bool HostWindowExists(std::int32_t hostWindow) override;
  void SetHostWatch(bool on) override;
  void ShowSettings() override;
  void ShowModuleWindow(const Settings& inForce) override;
  void HideModuleWindow() override;
  void UseSavedSettings(const Settings& saved) override;
  // Does what the user did in the settings window.
  void ActOn(const PanelReport& report) TW_REQUIRES(windowThread_);
  void WinLircStarted(const std::wstring& path, WinLircStart outcome) override;
  void WatchStartedWinLirc() override;
  void StopWatchingWinLirc() override;
  void ScheduleWinLircRestart(std::chrono::milliseconds delay) override;
  void WinLircEnded(WinLircEnd how) override;
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void MarkEnding() override;
  void DestroyWindow() override;

  // A press's name while the module shows its window: the flow gives it on
  // the host channel's thread, under its lock, so it is posted to the
  // window's thread, where the panel shows it.
  class PostedKeyView final : public ReceivedKeyView {
   public:
    PostedKeyView(HWND window, UINT message) : window_(window), message_(message) {}
    void ShowReceivedKey(const std::wstring& buttonName) override;
    // The name a posted message carries, taken over by the window's thread.
    static std::wstring Take(LPARAM posted);

   private:
    const HWND window_;
    const UINT message_;
  };

  // PressFlow::Platform, called under the flow's lock.
  void StartTimer(PressFlow::Timer timer, std::chrono::milliseconds period) override;
  void StopTimer(PressFlow::Timer timer) override;
  Notice ConnectionEnded() override;

  // Timers belong to the thread of the window they are set on: set from
  // another, SetTimer fails without a word.
  ThreadCheck windowThread_;
  const RunMode runMode_;  // what the window is marked with
  HWND window_;            // null once the window is gone
  const HWND appComm_;
  SettingsPanel settings_;
  PostedKeyView postedKeys_;
  ProfileIniStore ini_;
  // As read at start-up, for the settings window.
  Settings settingsRead_;
  std::wstring settingsFile_;
  Win32ProcessSystem processes_;
  // Off unless the settings turn it on; shared with the host channel's
  // thread.
  std::shared_ptr<FileLog> log_ = std::make_shared<FileLog>();
  // These need the window or its input box, so they start with the window.
  // The port is shared with the host channel's thread.
  std::shared_ptr<HostWindow> hostPort_;
  std::optional<HostChannel> channel_;
  std::optional<ModuleLife> module_;
  // Used by the window's thread and the host channel's. It owns WinLIRC's
  // socket.
  std::optional<PressFlow> flow_;
  // These are the window thread's alone.
  WinLircStatusLine statusLine_ TW_GUARDED_BY(windowThread_){settings_};
  // The WinLIRC we started, until it ends or we close it ourselves.
  ProcessWatch winLircWatch_ TW_GUARDED_BY(windowThread_);
  // The module starts waiting behind the settings window.
  WaitingCopies waiting_ TW_GUARDED_BY(windowThread_);
  HowItStandsAnswer howItStands_ TW_GUARDED_BY(windowThread_);
};

}  // namespace tastwerk
