#include "app/module_life.h"

#include "texts/german.h"

#include "util/file_path.h"
#include "util/timings.h"

namespace tastwerk {

void ModuleLife::StartUp(const std::vector<std::wstring>& arguments) {
  paths_ = InitPaths(platform_.ApplicationDataFolder());
  settings_ = ReadSettings(platform_.Ini(), paths_.SettingsFile());
  platform_.UseSettings(settings_, paths_);
  const RunMode mode = ChooseRunMode(arguments);
  const WinLircStartResult winLirc = StartWinLircAndSaySo();
  if (log_.on()) LogStart(mode, winLirc);
  platform_.ConnectWinLirc();

  if (mode == RunMode::kSettings) {
    platform_.ShowSettings();
    return;
  }
  hostWindow_ = ReadHostWindow(platform_.Ini(), paths_.HostFile());
  platform_.UseHostWindow(hostWindow_);
  if (!platform_.HostWindowExists(hostWindow_)) {
    Unload(german::log::WhyNoHostWindow(hostWindow_));
    return;
  }
  if (log_.on()) log_.Write(german::log::HostWindowFromModuleIni(hostWindow_));
  // Handed over, not awaited: a host still busy starting up takes it when
  // it can, and the watch runs meanwhile.
  host_.Send(L"Register");
  registered_ = true;
  platform_.SetHostWatch(true);
}

void ModuleLife::LogStart(RunMode mode, const WinLircStartResult& winLirc) {
  log_.Write(mode == RunMode::kModule
                 ? german::log::StartsAsModule(TASTWERK_VERSION_TEXT, paths_.SettingsFile(), paths_.HostFile())
                 : german::log::StartsWithTheSettingsWindow(TASTWERK_VERSION_TEXT, paths_.SettingsFile(),
                                                            paths_.HostFile()));
  if (settings_.winLircPath.empty()) {
    log_.Write(german::log::kNoProgramChosen);
    return;
  }
  LogOutcome(winLirc);
}

void ModuleLife::LogOutcome(const WinLircStartResult& winLirc) {
  if (winLirc.outcome == WinLircStart::kRefused) {
    LogRefusal(winLirc);
    return;
  }
  log_.Write(winLirc.outcome == WinLircStart::kAlreadyRunning ? german::log::AlreadyRunning(settings_.winLircPath)
             : winLirc.outcome == WinLircStart::kStarted      ? german::log::Started(settings_.winLircPath)
                                                              : german::log::NotFound(settings_.winLircPath));
}

void ModuleLife::LogRefusal(const WinLircStartResult& winLirc) {
  log_.Write(german::log::CannotBeStarted(settings_.winLircPath, winLirc.refusal));
}

void ModuleLife::OnHostText(const std::wstring& text) {
  const bool acts = text == L"AppClose" && !closing_ && !unloading_;
  // The host is going: from its "AppClose" on it gets nothing more. The way
  // to it is closed first, before anything here that may wait (the log's
  // file, the watch's thread, the second that closing WinLIRC may take):
  // the channel's thread would begin another write meanwhile.
  if (acts) host_.Close();
  if (log_.on()) {
    log_.Write(german::log::FromTheHost(EscapedText(text), text == L"AppClose"));
  }
  if (!acts) return;
  closing_ = true;
  platform_.MarkEnding();
  // We close it ourselves now: its end is no crash.
  platform_.StopWatchingWinLirc();
  // Closing WinLIRC waits up to timing::kClosingWinLirc, handling messages;
  // a second "AppClose" or the host watch arriving meanwhile must not start
  // another.
  if (!winLircWasRunning_) {
    const bool closed = CloseApp(platform_.Processes(), GetFileName(settings_.winLircPath));
    if (log_.on() && !settings_.winLircPath.empty()) {
      log_.Write(closed ? std::wstring(german::log::kWinLircClosed)
                        : german::log::StillRunsAfterAsked(timing::kClosingWinLirc));
    }
  } else if (log_.on()) {
    log_.Write(german::log::kWinLircLeftRunning);
  }
  Unload(german::log::kWhyHostSaidAppClose);
}

void ModuleLife::OnHostWatchTick() {
  if (unloading_ || !registered_ || platform_.HostWindowExists(hostWindow_)) return;
  platform_.SetHostWatch(false);
  Unload(german::log::kWhyHostWindowGone);
}

void ModuleLife::Unload(std::wstring_view why) {
  if (unloading_) return;
  unloading_ = true;
  platform_.MarkEnding();
  platform_.StopWatchingWinLirc();
  if (log_.on()) {
    if (windowShown_) log_.Write(german::log::kUnsavedLost);
    log_.Write(german::log::Ends(why));
  }
  host_.Close();
  platform_.SetHostWatch(false);
  platform_.CloseWinLirc();
  platform_.DestroyWindow();
}

void ModuleLife::OnShowWindowAsked() {
  if (!registered_ || closing_ || unloading_ || windowShown_) return;
  windowShown_ = true;
  if (log_.on()) log_.Write(german::log::kWindowShown);
  platform_.ShowModuleWindow(settings_);
}

namespace {

std::vector<german::log::SavedChange> WhatChanged(const Settings& before, const Settings& after) {
  std::vector<german::log::SavedChange> changes;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (before.keyMap[i] != after.keyMap[i]) {
      changes.push_back({kFunctions[i].label, before.keyMap[i], after.keyMap[i]});
    }
  }
  if (before.winLircPath != after.winLircPath) changes.push_back({L"WinLIRC", before.winLircPath, after.winLircPath});
  return changes;
}

}  // namespace

void ModuleLife::OnSavedInTheWindow(const Settings& saved, bool hide) {
  // "AppClose" or the host watch may have ended the module while the
  // question after saving was open.
  if (closing_ || unloading_ || !windowShown_) return;
  if (log_.on()) log_.Write(german::log::SavedInTheModuleWindow(WhatChanged(settings_, saved)));
  settings_ = saved;
  platform_.UseSavedSettings(settings_);
  if (!hide) return;
  windowShown_ = false;
  if (log_.on()) log_.Write(german::log::kWindowHidden);
  platform_.HideModuleWindow();
}

void ModuleLife::OnWindowClosed() {
  if (closing_ || unloading_ || !windowShown_) return;
  windowShown_ = false;
  if (log_.on()) log_.Write(german::log::kWindowClosedUnsaved);
  platform_.HideModuleWindow();
}

void ModuleLife::StartChosenWinLirc() {
  // What the program chosen before did says nothing of this one.
  platform_.StopWatchingWinLirc();
  restarts_.Forget();
  const WinLircStartResult winLirc = StartWinLircAndSaySo();
  if (!log_.on()) return;
  log_.Write(german::log::ChosenInTheSettingsWindow(settings_.winLircPath));
  // The status line says only that it cannot be started; why is here.
  if (winLirc.outcome == WinLircStart::kRefused) LogRefusal(winLirc);
}

WinLircStartResult ModuleLife::StartWinLircAndSaySo() {
  WinLircStartResult winLirc = StartWinLIRC(platform_.Processes(), settings_.winLircPath, winLircWasRunning_);
  platform_.WinLircStarted(settings_.winLircPath, winLirc.outcome);
  // Only one we started: one that ran before us is the user's.
  if (winLirc.outcome == WinLircStart::kStarted) {
    restarts_.Started(platform_.Now());
    platform_.WatchStartedWinLirc();
  }
  return winLirc;
}

void ModuleLife::OnWinLircEnded(std::optional<std::uint32_t> exitCode) {
  if (closing_ || unloading_) return;
  const WinLircEndVerdict verdict = restarts_.Ended(exitCode, platform_.Now());
  if (log_.on()) {
    const bool atItsStart = verdict.how == WinLircEnd::kAtItsStart;
    log_.Write(exitCode ? german::log::WinLircEnded(*exitCode, atItsStart, verdict.how == WinLircEnd::kByUser)
                        : german::log::WinLircEndedWithoutExitCode(atItsStart));
    if (verdict.startAgain) {
      log_.Write(german::log::StartedAgainIn(timing::kWinLircRestartDelay));
    } else if (exitCode != 0) {
      log_.Write(german::log::NotStartedAgain(timing::kWinLircStartsPerWindow, timing::kWinLircStartsWindow));
    }
  }
  platform_.WinLircEnded(verdict.how);
  if (verdict.startAgain) platform_.ScheduleWinLircRestart(timing::kWinLircRestartDelay);
}

void ModuleLife::OnWinLircRestartDue() {
  if (closing_ || unloading_) return;
  if (log_.on()) log_.Write(german::log::kStartingAgain);
  const WinLircStartResult winLirc = StartWinLircAndSaySo();
  if (log_.on()) LogOutcome(winLirc);
}

}  // namespace tastwerk
