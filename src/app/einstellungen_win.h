// The program's one window. It exists in both run modes, is shown only in
// settings mode, and owns the module's state and everything that talks to
// the platform: the host's input box, the host watch, the WinLIRC socket.
#pragma once

#include "app/module_life.h"
#include "app/press_flow.h"
#include "app/winlirc_status.h"
#include "config/ini_file_win.h"
#include "host/host_channel.h"
#include "host/host_window_win.h"
#include "ui/settings_panel_win.h"
#include "util/file_log_win.h"
#include "util/thread_check.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"
#include "winlirc/process_system_win.h"
#include "winlirc/process_watch_win.h"
#include "winlirc/winlirc_socket_win.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tastwerk {

class Einstellungen final : public ModulePlatform, public PressFlow::Platform {
 public:
  static constexpr wchar_t kClassName[] = L"TastwerkEinstellungen";

  Einstellungen() = default;
  // The host channel's thread stops feeding before anything it uses goes.
  ~Einstellungen() override;
  Einstellungen(const Einstellungen&) = delete;
  Einstellungen& operator=(const Einstellungen&) = delete;

  // Creates the window hidden, with the host's input box; the settings'
  // controls wait for the first time the window is shown. The window carries
  // `mode` from its creation (run_mode_mark_win.h), for a second start to
  // read; it is what ChooseRunMode gives for the arguments Load gets.
  bool Create(HINSTANCE instance, RunMode mode);
  // The start-up sequence; afterwards the message loop runs the program.
  void Load(const std::vector<std::wstring>& arguments);
  // Where a received button's name is shown in settings mode.
  ReceivedKeyView& ReceivedKeys() { return settings_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnAppCommChange();
  void OnSocket(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR timer);
  void OnCommand(int id, int code);
  void ShowWinLircStatus();
  void OnWinLircEnded(WPARAM watch);
  // A user's second start asks how the module stands: the answer waits in
  // a hidden control, whose handle is the message's result.
  LRESULT TellHowItStands();
  // A registered message of another copy of ours; false for any other.
  bool OnMessageOfAnotherCopy(UINT message, WPARAM wParam);

  // ModulePlatform
  std::wstring ApplicationDataFolder() override;
  IniStore& Ini() override { return ini_; }
  ProcessSystem& Processes() override { return processes_; }
  void ConnectWinLirc() override;
  void CloseWinLirc() override;
  void UseKeyMap(const KeyMap& keyMap) override { flow_->UseKeyMap(keyMap); }
  void UseHostWindow(std::int32_t hostWindow) override;
  bool HostWindowExists(std::int32_t hostWindow) override;
  void SetHostWatch(bool on) override;
  void ShowSettings(const std::wstring& winLircPath, const KeyMap& keyMap, const std::wstring& settingsFile) override;
  // Does what the user did in the settings window.
  void ActOn(const PanelReport& report);
  void WinLircStarted(const std::wstring& path, WinLircStart outcome) override;
  void WatchStartedWinLirc() override;
  void StopWatchingWinLirc() override { winLircWatch_.Stop(); }
  void ScheduleWinLircRestart(std::chrono::milliseconds delay) override;
  void WinLircEnded(WinLircEnd how) override;
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void MarkEnding() override;
  void StartLog(const std::wstring& path) override { log_->Open(path); }
  void DestroyWindow() override;

  // PressFlow::Platform, called under the flow's lock.
  void StartTimer(PressFlow::Timer timer, int ms) override;
  void StopTimer(PressFlow::Timer timer) override;
  Notice ConnectionEnded() override;

  // Timers belong to the thread of the window they are set on: set from
  // another, SetTimer fails without a word.
  ThreadCheck windowThread_;
  RunMode runMode_ = RunMode::kSettings;  // what the window is marked with
  HWND window_ = nullptr;
  HWND appComm_ = nullptr;
  SettingsPanel settings_;
  ProfileIniStore ini_;
  Win32ProcessSystem processes_;
  // Off unless the settings turn it on; shared with the host channel's
  // thread.
  std::shared_ptr<FileLog> log_ = std::make_shared<FileLog>();
  // These need the window or its input box, so they start with the window.
  // The port is shared with the host channel's thread.
  std::shared_ptr<HostWindow> hostPort_;
  std::optional<HostChannel> channel_;
  std::optional<ModuleLife> module_;
  // Only the flow calls the socket, under its lock.
  std::optional<WinLircSocket> socket_;
  // Used by the window's thread and the host channel's.
  std::optional<PressFlow> flow_;
  WinLircStatus status_;
  // The WinLIRC we started, until it ends or we close it ourselves.
  ProcessWatch winLircWatch_;
  HWND howItStands_ = nullptr;  // made when a second start first asks; a child of the window
  // Last, so it goes first: destroying it destroys the window it owns while
  // everything the window's handlers use still exists.
  UniqueHwnd owner_;
};

}  // namespace tastwerk
