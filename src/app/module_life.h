// The module's life from start-up to unload: what is read, started and sent,
// in which order, and how each way of ending treats WinLIRC. The window
// object provides the platform through ModulePlatform.
#pragma once

#include "config/paths.h"
#include "config/settings.h"
#include "copies/run_mode.h"
#include "host/host_sender.h"
#include "remote/functions.h"
#include "texts/german.h"
#include "util/log.h"
#include "winlirc/restarts.h"
#include "winlirc/supervision.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

class ModulePlatform {
 public:
  virtual ~ModulePlatform() = default;
  virtual std::wstring ApplicationDataFolder() = 0;
  virtual IniStore& Ini() = 0;
  virtual ProcessSystem& Processes() = 0;
  // Starts connecting to WinLIRC; does not wait for the outcome.
  virtual void ConnectWinLirc() = 0;
  virtual void CloseWinLirc() = 0;
  // The settings file as read at start-up, before anything else is done:
  // the log, the presses and the settings window go by it from now on.
  virtual void UseSettings(const Settings& settings, const ModulePaths& paths) = 0;
  // The host's window as read from Module.ini, for everything sent later.
  virtual void UseHostWindow(std::int32_t hostWindow) = 0;
  virtual bool HostWindowExists(std::int32_t hostWindow) = 0;
  virtual void SetHostWatch(bool on) = 0;
  // Shows the settings window with the settings handed over; saving
  // writes them back into the settings file.
  virtual void ShowSettings() = 0;
  // The module's own settings window, on a user's request, filled from the
  // settings in force; while it is shown presses only show their names.
  // Hidden again, presses go to the host.
  virtual void ShowModuleWindow(const Settings& inForce) = 0;
  virtual void HideModuleWindow() = 0;
  // Saved in the module's window, handed on whole: presses go by these from
  // now on.
  virtual void UseSavedSettings(const Settings& saved) = 0;
  // What became of starting WinLIRC, at start-up or after the user chose
  // another program, for the settings window's status line.
  virtual void WinLircStarted(const std::wstring& path, WinLircStart outcome) = 0;
  // The WinLIRC just started is watched from now on: its end comes back as
  // ModuleLife::OnWinLircEnded, once. Watching another stops the old watch.
  virtual void WatchStartedWinLirc() = 0;
  virtual void StopWatchingWinLirc() = 0;
  // In `delay`, once, ModuleLife::OnWinLircRestartDue.
  virtual void ScheduleWinLircRestart(std::chrono::milliseconds delay) = 0;
  // What became of the WinLIRC we started, for the status line.
  virtual void WinLircEnded(WinLircEnd how) = 0;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  // From now on a new start sees that our end has begun, and waits for it
  // instead of ending beside a copy that is going.
  virtual void MarkEnding() = 0;
  // Destroys the window; the program ends when its message loop sees that.
  virtual void DestroyWindow() = 0;
};

class ModuleLife {
 public:
  ModuleLife(ModulePlatform& platform, HostSender& host, Log& log) : platform_(platform), host_(host), log_(log) {}

  // Everything after the single-instance check, in order: paths, the
  // settings read and handed over, WinLIRC started, connection opened, then
  // the run mode. The key map is there before the connection's first data
  // can be handled.
  void StartUp(const std::vector<std::wstring>& arguments);

  // A text the host wrote into our box. Only "AppClose", exactly, acts.
  void OnHostText(const std::wstring& text);

  // Every timing::kHostWatch in module mode, and when a new start asks: the
  // host's window gone means the host is. Until start-up has read the
  // host's window and registered with it there is no host to look at:
  // starting WinLIRC handles messages, and a look then must not end a
  // module that has not even begun.
  void OnHostWatchTick();

  // The one way out, whatever asks for it first; later requests find
  // nothing to do, and nothing is written to the host from then on. `why`
  // is for the log.
  void Unload(std::wstring_view why = german::log::kWhySettingsWindowClosed);

  void SetWinLircPath(std::wstring path) { settings_.winLircPath = std::move(path); }

  // A user's start, its box answered Ja, asks the running module to show
  // its window. Only a module serving its host does; one that shows it
  // already is brought forward by the asking start.
  void OnShowWindowAsked();
  // Saved in the module's window: the saved settings are in force at once,
  // so the first press after the window hides acts on them. `hide` is the
  // answer to the question after saving.
  void OnSavedInTheWindow(const Settings& saved, bool hide);
  // The module's window closed without saving (close box, Esc, Alt+F4):
  // hidden, the assignments in force stay as they were.
  void OnWindowClosed();
  bool WindowShown() const { return windowShown_; }
  // After the user chose another WinLIRC in the settings window.
  void StartChosenWinLirc();

  // The WinLIRC that we started and watch has ended with `exitCode` (none
  // when the system would not say, which counts as a crash). A crash is
  // mended by starting it again timing::kWinLircRestartDelay later, a few
  // times at most; one the user ended stays ended; closing it on "AppClose"
  // is neither.
  void OnWinLircEnded(std::optional<std::uint32_t> exitCode);
  void OnWinLircRestartDue();

  const ModulePaths& paths() const { return paths_; }

 private:
  // Starts WinLIRC unless it runs, and tells the platform what came of it.
  WinLircStartResult StartWinLircAndSaySo();
  void LogStart(RunMode mode, const WinLircStartResult& winLirc);
  void LogOutcome(const WinLircStartResult& winLirc);
  void LogRefusal(const WinLircStartResult& winLirc);

  ModulePlatform& platform_;
  HostSender& host_;
  Log& log_;
  ModulePaths paths_;
  Settings settings_;
  std::int32_t hostWindow_ = 0;
  bool registered_ = false;  // "Register" is handed to the host
  bool winLircWasRunning_ = false;
  WinLircRestarts restarts_;
  bool closing_ = false;
  bool unloading_ = false;
  bool windowShown_ = false;  // the module's own window, on a user's request
};

}  // namespace tastwerk
