#include "app/module_life.h"

#include "winlirc/file_name.h"

namespace tastwerk {

void ModuleLife::StartUp(const std::vector<std::wstring>& arguments) {
  paths_ = InitPaths(platform_.ApplicationDataFolder());
  if (ReadLogSwitch(platform_.Ini(), paths_.SettingsFile())) platform_.StartLog(paths_.LogFile());
  const RunMode mode = ChooseRunMode(arguments);
  winLircPath_ = ReadWinLircPath(platform_.Ini(), paths_.SettingsFile());
  const WinLircStartResult winLirc = StartWinLircAndSaySo();
  if (log_.on()) LogStart(mode, winLirc);
  platform_.ConnectWinLirc();
  keyMap_ = ReadKeyMap(platform_.Ini(), paths_.SettingsFile());

  if (mode == RunMode::kSettings) {
    platform_.ShowSettings(winLircPath_, keyMap_);
    return;
  }
  hostWindow_ = ReadHostWindow(platform_.Ini(), paths_.HostFile());
  platform_.UseHostWindow(hostWindow_);
  if (!platform_.HostWindowExists(hostWindow_)) {
    Unload(L"Module.ini names no window of the host (" + std::to_wstring(hostWindow_) + L")");
    return;
  }
  if (log_.on()) log_.Write(L"host window " + std::to_wstring(hostWindow_) + L" from Module.ini");
  // Handed over, not awaited: a host still busy starting up takes it when
  // it can, and the watch runs meanwhile.
  host_.Send(L"Register");
  platform_.SetHostWatch(true);
}

void ModuleLife::LogStart(RunMode mode, const WinLircStartResult& winLirc) {
  log_.Write(L"Tastwerk " TASTWERK_VERSION_TEXT L" starts in " +
             std::wstring(mode == RunMode::kModule ? L"module mode (\"/Mod\")" : L"settings mode") +
             L"; settings \"" + paths_.SettingsFile() + L"\", host file \"" + paths_.HostFile() + L"\"");
  if (winLircPath_.empty()) {
    log_.Write(L"WinLIRC: no program chosen");
    return;
  }
  if (winLirc.outcome == WinLircStart::kRefused) {
    LogRefusal(winLirc);
    return;
  }
  const wchar_t* what = winLirc.outcome == WinLircStart::kAlreadyRunning ? L"already running"
                        : winLirc.outcome == WinLircStart::kStarted      ? L"started"
                                                                         : L"not found";
  log_.Write(L"WinLIRC \"" + winLircPath_ + L"\": " + what);
}

void ModuleLife::LogRefusal(const WinLircStartResult& winLirc) {
  log_.Write(L"WinLIRC \"" + winLircPath_ + L"\": could not be started (" + winLirc.refusal + L")");
}

void ModuleLife::OnHostText(const std::wstring& text) {
  if (log_.on()) {
    log_.Write(L"from the host: \"" + EscapedText(text) + L"\"" + (text == L"AppClose" ? L"" : L", ignored"));
  }
  if (text != L"AppClose" || closing_ || unloading_) return;
  closing_ = true;
  // The host is going: from its "AppClose" on it gets nothing more, not
  // even during the second that closing WinLIRC may take.
  host_.Close();
  // Closing WinLIRC waits up to a second, handling messages; a second
  // "AppClose" or the host watch arriving meanwhile must not start another.
  if (!winLircWasRunning_) {
    const bool closed = CloseApp(platform_.Processes(), GetFileName(winLircPath_));
    if (log_.on() && !winLircPath_.empty()) {
      log_.Write(closed ? L"WinLIRC: not running any more" : L"WinLIRC: still runs 1 s after it was asked to end");
    }
  } else if (log_.on()) {
    log_.Write(L"WinLIRC left running: it ran before Tastwerk started");
  }
  Unload(L"the host said \"AppClose\"");
}

void ModuleLife::OnHostWatchTick() {
  if (unloading_ || platform_.HostWindowExists(hostWindow_)) return;
  platform_.SetHostWatch(false);
  Unload(L"the host's window is gone");
}

void ModuleLife::Unload(std::wstring_view why) {
  if (unloading_) return;
  unloading_ = true;
  if (log_.on()) log_.Write(L"Tastwerk ends: " + std::wstring(why));
  host_.Close();
  platform_.SetHostWatch(false);
  platform_.CloseWinLirc();
  platform_.DestroyWindow();
}

void ModuleLife::StartChosenWinLirc() {
  const WinLircStartResult winLirc = StartWinLircAndSaySo();
  if (!log_.on()) return;
  log_.Write(L"WinLIRC chosen in the settings window: \"" + winLircPath_ + L"\"");
  // The status line says only that it cannot be started; why is here.
  if (winLirc.outcome == WinLircStart::kRefused) LogRefusal(winLirc);
}

WinLircStartResult ModuleLife::StartWinLircAndSaySo() {
  WinLircStartResult winLirc = StartWinLIRC(platform_.Processes(), winLircPath_, winLircWasRunning_);
  platform_.WinLircStarted(winLircPath_, winLirc.outcome);
  return winLirc;
}

}  // namespace tastwerk
