#include "app/module_life.h"

#include "winlirc/file_name.h"

namespace tastwerk {

void ModuleLife::StartUp(const std::vector<std::wstring>& arguments) {
  paths_ = InitPaths(platform_.ApplicationDataFolder());
  winLircPath_ = ReadWinLircPath(platform_.Ini(), paths_.SettingsFile());
  StartWinLIRC(platform_.Processes(), winLircPath_, winLircWasRunning_);
  platform_.ConnectWinLirc();
  keyMap_ = ReadKeyMap(platform_.Ini(), paths_.SettingsFile());

  if (ChooseRunMode(arguments) == RunMode::kSettings) {
    platform_.ShowSettings(winLircPath_, keyMap_);
    return;
  }
  hostWindow_ = ReadHostWindow(platform_.Ini(), paths_.HostFile());
  platform_.UseHostWindow(hostWindow_);
  if (!platform_.HostWindowExists(hostWindow_)) {
    Unload();
    return;
  }
  // Handed over, not awaited: a host still busy starting up takes it when
  // it can, and the watch runs meanwhile.
  host_.Send(L"Register");
  platform_.SetHostWatch(true);
}

void ModuleLife::OnHostText(const std::wstring& text) {
  if (text != L"AppClose" || closing_ || unloading_) return;
  closing_ = true;
  // Closing WinLIRC waits up to a second, handling messages; a second
  // "AppClose" or the host watch arriving meanwhile must not start another.
  if (!winLircWasRunning_) CloseApp(platform_.Processes(), GetFileName(winLircPath_));
  Unload();
}

void ModuleLife::OnHostWatchTick() {
  if (unloading_ || platform_.HostWindowExists(hostWindow_)) return;
  platform_.SetHostWatch(false);
  Unload();
}

void ModuleLife::Unload() {
  if (unloading_) return;
  unloading_ = true;
  host_.Close();
  platform_.SetHostWatch(false);
  platform_.CloseWinLirc();
  platform_.DestroyWindow();
}

void ModuleLife::StartChosenWinLirc() { StartWinLIRC(platform_.Processes(), winLircPath_, winLircWasRunning_); }

}  // namespace tastwerk
