/*
 * Runs ModuleLife through whole lives, from StartUp to the destroyed window, against fakes of the
 * platform, the settings files, the processes and the way to the host. FakePlatform and its ini
 * files write into one log, which the process fake shares, so a test can check the order of steps
 * across them. Time moves when a test adds to it, and the end or restart of WinLIRC arrives when a
 * test calls the matching method. Hooks such as duringWait and duringPump call back into the
 * module while one of its calls is still running, as messages handled meanwhile would.
 */
#include "app/module_life.h"

#include "flow/reconnect.h"
#include "fake_sender.h"
#include "recording_log.h"
#include "fake_processes.h"
#include "reconnect_delays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace tastwerk {
namespace {

const std::wstring kAppData = L"C:\\Users\\u\\AppData\\Roaming";
const std::wstring kSettings = kAppData + L"\\Klangbolt 6\\Module\\Fernbedienung.ini";
const std::wstring kHostFile = kAppData + L"\\Klangbolt 6\\Module\\Module.ini";
const std::wstring kWinLirc = L"C:\\Program Files\\WinLIRC\\winlirc.exe";

// Settings files kept in memory, keyed by file, section and key. A key that was not set reads as
// empty text, so a test states just the entries that matter to it. A write fails the test without
// stopping it, and returns false so that the caller sees a failed write.
class FakeIniFiles final : public IniStore {
 public:
  std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::wstring> values;
  // Borrowed from FakePlatform, whose constructor sets it before the first Read. It must not stay
  // null, as Read writes through it at once.
  std::vector<std::wstring>* log = nullptr;
  std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) override {
    log->push_back(L"read " + section + L"/" + key);
    auto found = values.find({file, section, key});
    return found == values.end() ? std::wstring() : found->second;
  }
  bool Write(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override {
    ADD_FAILURE() << "start-up writes no file";
    return false;
  }
};

// Records, in order, what the module asked of the platform.
class FakePlatform final : public ModulePlatform {
 public:
  std::vector<std::wstring> log;
  // What the module reported through WinLircStarted, with failures such as kNotFound and kRefused
  // among the outcomes. The process fake keeps a `started` of its own, which holds paths alone.
  std::vector<std::pair<std::wstring, WinLircStart>> started;
  RecordingLog diagnosis;
  FakeIniFiles ini;
  FakeProcesses processes;
  // The one window that exists, 0 for none. HostWindowExists refuses 0 by itself; otherwise a host
  // number that reads as 0 would match this default and pass for a window.
  std::int32_t existingWindow = 0;
  bool hostWatchOn = false;
  int destroyed = 0;
  // Set and cleared by the two watch calls below. Reporting an end does not clear it, so a test
  // that looks for a second watch has to clear it first.
  bool watching = false;  // a WinLIRC we started
  std::vector<std::chrono::milliseconds> restartsScheduled;
  std::vector<WinLircEnd> ends;
  bool markedEnding = false;
  // Stands still unless a test adds to it, so how long WinLIRC ran and which starts fall into the
  // window are exact, however slow the machine is.
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  Settings handedOver;

  FakePlatform() {
    // Both fakes write through a pointer into this object's log, so a FakePlatform has to stay
    // where it was built: the parts of a copy would go on writing into the log of the first.
    ini.log = &log;
    processes.log = &log;
  }
  std::wstring ApplicationDataFolder() override { return kAppData; }
  IniStore& Ini() override { return ini; }
  ProcessSystem& Processes() override { return processes; }
  void ConnectWinLirc() override { log.push_back(L"connect"); }
  void CloseWinLirc() override { log.push_back(L"close connection"); }
  void UseSettings(const Settings& settings, const ModulePaths& paths) override {
    // The diagnosis log is turned on here and not earlier, so whatever ModuleLife wants to have
    // recorded must come after it has handed the settings over.
    if (settings.log) {
      log.push_back(L"log " + paths.LogFile());
      diagnosis.TurnOn();
    }
    // Entry 12 holds the button assigned to Lauter and entry 13 the one for Leiser; these are
    // enough to tell which settings arrived. With VOL_UP for Lauter the line reads "use keys
    // VOL_UP", and with no assignment it ends after the blank.
    log.push_back(L"use keys " + settings.keyMap[12]);
    handedOver = settings;
  }
  void UseHostWindow(std::int32_t window) override { log.push_back(L"use host " + std::to_wstring(window)); }
  bool HostWindowExists(std::int32_t window) override { return window != 0 && window == existingWindow; }
  void SetHostWatch(bool on) override { hostWatchOn = on; }
  void WinLircStarted(const std::wstring& path, WinLircStart outcome) override {
    started.push_back({path, outcome});
  }
  void WatchStartedWinLirc() override {
    watching = true;
    log.push_back(L"watch");
  }
  void StopWatchingWinLirc() override {
    // Called while `watching` is still true, so a test can look at the module's state during the
    // stretch in which joining the thread could wait.
    if (onStopWatching) onStopWatching();
    watching = false;
  }
  std::function<void()> onStopWatching;  // ending the watch joins its thread
  void ScheduleWinLircRestart(std::chrono::milliseconds delay) override { restartsScheduled.push_back(delay); }
  void WinLircEnded(WinLircEnd how) override { ends.push_back(how); }
  std::chrono::steady_clock::time_point Now() override { return now; }
  void MarkEnding() override {
    markedEnding = true;
    log.push_back(L"mark ending");
  }
  void ShowSettings() override {
    log.push_back(L"show settings " + handedOver.winLircPath + L" " + handedOver.keyMap[12]);
  }
  void ShowModuleWindow(const Settings& inForce) override {
    log.push_back(L"show module window " + inForce.keyMap[13]);
  }
  void HideModuleWindow() override { log.push_back(L"hide module window"); }
  // handedOver stays as start-up left it. ShowModuleWindow logs its own argument instead, so a
  // saved assignment that turns up there later proves that ModuleLife itself has kept the saved
  // settings.
  void UseSavedSettings(const Settings& saved) override {
    log.push_back(L"use saved keys " + saved.keyMap[12] + L" " + saved.keyMap[13]);
  }
  void DestroyWindow() override {
    // Counted rather than flagged, so that a second unload of the same module shows as 2.
    ++destroyed;
    log.push_back(L"destroy");
  }
};

// A module of the host window 77 whose settings name `winLircPath`, on a
// machine where kWinLirc exists: where the cases of a whole life start.
void ConfigureModule(FakePlatform& platform, const std::wstring& winLircPath) {
  platform.ini.values[{kSettings, L"Programm", L"WinLIRC"}] = winLircPath;
  platform.ini.values[{kHostFile, L"Einstellungen", L"AppCommPort"}] = L"77";
  platform.existingWindow = 77;
  platform.processes.files = {kWinLirc};
}

class ModuleLifeTest : public ::testing::Test {
 protected:
  // existingWindow is left at 0, so even the host value "1312" names no window yet. A test that
  // wants a registered module must set it before StartUp, or the start with "/Mod" ends at once.
  void Configure(const std::wstring& winLircPath, const std::wstring& hostValue) {
    platform_.ini.values[{kSettings, L"Programm", L"WinLIRC"}] = winLircPath;
    platform_.ini.values[{kSettings, L"Tasten", L"Lauter"}] = L"VOL_UP";
    platform_.ini.values[{kHostFile, L"Einstellungen", L"AppCommPort"}] = hostValue;
    platform_.processes.files = {kWinLirc};
  }
  const std::vector<std::wstring>& Sent() const { return host_.sent; }

  FakePlatform platform_;
  FakeSender host_;
  // Declared last because it is built from references to the two fakes above; members are built in
  // the order of declaration and destroyed in reverse, so the fakes outlive the module.
  ModuleLife module_{platform_, host_, platform_.diagnosis};
};

TEST_F(ModuleLifeTest, StartsUpInOrderThenRegistersAndWatchesTheHost) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  // The settings file is read whole, whether to log first, and handed over
  // before anything is started; WinLIRC is started and watched before the
  // connection is opened.
  const auto handedOver = std::find(platform_.log.begin(), platform_.log.end(), L"use keys VOL_UP");
  ASSERT_NE(handedOver, platform_.log.end());
  ASSERT_FALSE(platform_.log.empty());
  EXPECT_EQ(platform_.log.front(), L"read Diagnose/Protokoll");
  // Searching backwards from position 0 can match at the very start alone, so this asks whether
  // the line begins with "read ".
  for (auto step = platform_.log.begin(); step != handedOver; ++step) {
    EXPECT_EQ(step->rfind(L"read ", 0), 0u) << "before the settings are handed over: " << *step;
  }
  for (const RemoteFunction& function : kFunctions) {
    // The search ends at the hand-over, so a key that is read later counts as missing: find then
    // returns handedOver itself.
    const std::wstring read = L"read Tasten/" + std::wstring(function.iniKey);
    EXPECT_NE(std::find(platform_.log.begin(), handedOver, read), handedOver) << "before they are handed over";
  }
  // The hand-over's own line and the three steps after it make 4. Without this check the range
  // below could run past the end of the log.
  ASSERT_GE(platform_.log.end() - handedOver, 4);
  EXPECT_EQ(std::vector<std::wstring>(handedOver + 1, handedOver + 4),
            (std::vector<std::wstring>{L"start " + kWinLirc, L"watch", L"connect"}));
  EXPECT_EQ(platform_.log.back(), L"use host 1312");
  // The host's number is the last thing read, directly before it is used. The steps checked above
  // have put the start of WinLIRC and the connection ahead of it.
  EXPECT_EQ(platform_.log[platform_.log.size() - 2], L"read Einstellungen/AppCommPort");
  EXPECT_EQ(platform_.processes.started, std::vector<std::wstring>{kWinLirc});
  EXPECT_EQ(std::count(platform_.log.begin(), platform_.log.end(), L"use keys VOL_UP"), 1)
      << "the presses go by the assignments read";
  EXPECT_EQ(Sent(), std::vector<std::wstring>{L"Register"});
  EXPECT_TRUE(platform_.hostWatchOn);
  EXPECT_EQ(platform_.destroyed, 0);
}

TEST_F(ModuleLifeTest, ModuleModeWithoutAHostWindowEndsAtOnceAndLeavesWinLircRunning) {
  // Three ways to have no host: no entry, a number whose window does not exist, and a text with no
  // number at its start, which reads as 0.
  for (const std::wstring hostValue : {L"", L"1312", L"abc"}) {
    FakePlatform platform;
    platform.ini.values[{kSettings, L"Programm", L"WinLIRC"}] = kWinLirc;
    platform.processes.files = {kWinLirc};
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({L"/Mod"});  // no window 1312 exists
    EXPECT_TRUE(host.sent.empty());
    EXPECT_FALSE(platform.hostWatchOn);
    EXPECT_EQ(platform.destroyed, 1);
    // WinLIRC is started before the module finds out that it has no host. Ending for that reason
    // leaves it running, unlike "AppClose", which closes a WinLIRC the module started.
    EXPECT_EQ(platform.processes.started.size(), 1u);
    EXPECT_TRUE(platform.processes.terminated.empty());
  }
}

TEST_F(ModuleLifeTest, AnyOtherArgumentsOpenTheSettings) {
  // The argument is compared whole and by case, and it must stand alone: another case, a second
  // argument or a trailing blank makes this a start by the user.
  for (const std::vector<std::wstring>& arguments :
       {std::vector<std::wstring>{}, {L"/mod"}, {L"/MOD"}, {L"/Mod", L"x"}, {L"/Mod "}, {L"Mod"}}) {
    FakePlatform platform;
    platform.ini.values[{kSettings, L"Tasten", L"Lauter"}] = L"VOL_UP";
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp(arguments);
    // Two blanks, because the WinLIRC path that the fake logs between them is empty here; the
    // second part shows that the assignments were handed over before the window opened.
    EXPECT_EQ(platform.log.back(), L"show settings  VOL_UP");
    EXPECT_TRUE(host.sent.empty());
    EXPECT_FALSE(platform.hostWatchOn);
  }
}

struct EndCase {
  const char* behaviour;
  bool winLircRanBefore;
  std::wstring path;
  bool expectTerminated;
};

TEST_F(ModuleLifeTest, AppCloseClosesWinLircOnlyWhenWeStartedIt) {
  const EndCase cases[] = {
      {"we started it", false, kWinLirc, true},
      {"it ran before us", true, kWinLirc, false},
      {"no WinLIRC chosen", false, L"", false},
  };
  for (const EndCase& c : cases) {
    FakePlatform platform;
    ConfigureModule(platform, c.path);
    // A winlirc.exe that is there before StartUp counts as the user's own, although the settings
    // name the same program.
    if (c.winLircRanBefore) platform.processes.processes = {{9, L"winlirc.exe"}};
    platform.processes.endsAfterWaits = 0;
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({L"/Mod"});
    // Put in after StartUp for the opposite reason: there before it, the process would count as
    // the user's, and there not at all, "AppClose" would have nothing to terminate.
    if (!c.winLircRanBefore && !c.path.empty()) platform.processes.processes = {{9, L"winlirc.exe"}};

    module.OnHostText(L"AppClose");
    EXPECT_EQ(platform.processes.terminated.size(), c.expectTerminated ? 1u : 0u) << c.behaviour;
    EXPECT_EQ(platform.destroyed, 1) << c.behaviour;
    // The last entry is "destroy", so the connection is closed directly before the window goes and
    // after whatever closing WinLIRC has logged.
    EXPECT_EQ(platform.log[platform.log.size() - 2], L"close connection") << c.behaviour;
    EXPECT_EQ(host.sent, std::vector<std::wstring>{L"Register"}) << "only Register, " << c.behaviour;
  }
}

TEST_F(ModuleLifeTest, OtherHostTextsAreDropped) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  // The text is compared exactly, blank and case included. "Register" is the module's own word to
  // the host and means nothing when it comes back.
  for (const wchar_t* text : {L"appclose", L"AppClose ", L"Register", L"", L"APPCLOSE"}) module_.OnHostText(text);
  EXPECT_EQ(platform_.destroyed, 0);
  EXPECT_FALSE(host_.closed) << "the way to the host stays open";
}

TEST_F(ModuleLifeTest, UnloadsOnceWhateverArrivesWhileWinLircIsBeingClosed) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  platform_.processes.processesIgnoreTermination = true;  // the full second of waiting
  int handled = 0;
  // Runs inside the unload that the outer "AppClose" has begun. A second "AppClose", a host window
  // that vanishes and a press each come in at a moment when the module is half ended, and none may
  // begin another unload or reach the host.
  platform_.processes.duringWait = [&] {
    ++handled;
    module_.OnHostText(L"AppClose");
    platform_.existingWindow = 0;
    module_.OnHostWatchTick();
    host_.Send(L"CtrlLauter");  // a button pressed meanwhile
  };
  module_.OnHostText(L"AppClose");
  // The process outlives its termination, so the module looks for it the full number of times; a
  // smaller count would mean that the unload gave up early or was cut short by a nested call.
  EXPECT_EQ(handled, timing::kCloseLooks);
  EXPECT_EQ(platform_.destroyed, 1);
  EXPECT_EQ(platform_.processes.terminated.size(), 1u);
  EXPECT_EQ(Sent(), std::vector<std::wstring>{L"Register"}) << "nothing after the unload began";
}

TEST_F(ModuleLifeTest, FromAppCloseOnNothingGoesToTheHostEvenWhileWinLircTakesItsSecondToClose) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  platform_.processes.processesIgnoreTermination = true;
  bool closedDuringTheWait = true;
  platform_.processes.duringWait = [&] {
    // Once a wait has found the way open this stays false, so a later close cannot hide it.
    closedDuringTheWait = closedDuringTheWait && host_.closed;
    host_.Send(L"CtrlLauter");  // a button pressed meanwhile
  };
  module_.OnHostText(L"AppClose");
  EXPECT_TRUE(closedDuringTheWait);
  EXPECT_EQ(Sent(), std::vector<std::wstring>{L"Register"});
}

// A log whose every line may wait for its file.
class LogThatMayWait final : public Log {
 public:
  // Left empty during StartUp, so the lines written there are not looked at; the test sets it just
  // before "AppClose".
  std::function<void()> onWrite;
  bool on() const override { return true; }
  void Write(std::wstring_view) override {
    if (onWrite) onWrite();
  }
};

TEST_F(ModuleLifeTest, AppCloseClosesTheWayToTheHostBeforeAnythingThatMayWait) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  LogThatMayWait log;
  // A second module on the fixture's fakes, needed for the other log. The fixture's own module_ is
  // not started in this test, so what the fakes record comes from this one.
  ModuleLife module(platform_, host_, log);
  module.StartUp({L"/Mod"});
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  platform_.processes.endsAfterWaits = 1;
  // Meanwhile the channel's thread would begin the next write.
  std::vector<std::string> foundItOpen;
  const auto look = [&](const char* what) {
    // `what` is copied because it is a parameter of the outer function and gone once that returns.
    // The list and the host are taken by reference, as they live until the test ends.
    return [&, what] {
      if (!host_.closed) foundItOpen.push_back(what);
    };
  };
  log.onWrite = look("a line of the log");
  platform_.onStopWatching = look("ending the watch of WinLIRC");
  platform_.processes.duringWait = look("closing WinLIRC");
  module.OnHostText(L"AppClose");
  // Compared as a list rather than by its size, so a failure names the steps that ran with the way
  // still open.
  EXPECT_EQ(foundItOpen, std::vector<std::string>{});
  EXPECT_TRUE(host_.closed);
}

TEST_F(ModuleLifeTest, UnloadingClosesTheWayToTheHostWhateverEndsTheModule) {
  for (const char* cause : {"AppClose", "host watch"}) {
    FakePlatform platform;
    platform.ini.values[{kHostFile, L"Einstellungen", L"AppCommPort"}] = L"77";
    platform.existingWindow = 77;
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({L"/Mod"});
    EXPECT_FALSE(host.closed) << cause;
    if (std::string(cause) == "AppClose") {
      module.OnHostText(L"AppClose");
    } else {
      // The host is gone without a word, so the next look is what ends the module.
      platform.existingWindow = 0;
      module.OnHostWatchTick();
    }
    EXPECT_TRUE(host.closed) << cause;
    EXPECT_EQ(platform.destroyed, 1) << cause;
  }
}

TEST_F(ModuleLifeTest, TheHostWatchEndsTheModuleWhenTheHostWindowIsGone) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  module_.OnHostWatchTick();
  EXPECT_EQ(platform_.destroyed, 0);
  platform_.existingWindow = 0;
  module_.OnHostWatchTick();
  // A tick that was already waiting may come in after the unload; it must not destroy the window a
  // second time.
  module_.OnHostWatchTick();
  EXPECT_EQ(platform_.destroyed, 1);
  EXPECT_FALSE(platform_.hostWatchOn);
  EXPECT_TRUE(platform_.processes.terminated.empty()) << "WinLIRC keeps running";
}

TEST_F(ModuleLifeTest, ALookAtTheHostWhileStartUpHandlesMessagesLeavesTheModuleToRegister) {
  // Starting WinLIRC handles waiting messages; a new start's "look at your
  // host", or the watch's tick, may be among them.
  for (const char* when : {"while WinLIRC is being started", "before start-up"}) {
    FakePlatform platform;
    ConfigureModule(platform, kWinLirc);
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    int looks = 0;
    // Runs while StartUp is still starting WinLIRC. The host's number is read later, so the module
    // does not know its window yet, and a look that took "not known" for "gone" would end it here.
    platform.processes.duringPump = [&] {
      ++looks;
      module.OnHostWatchTick();
    };
    if (std::string(when) == "before start-up") module.OnHostWatchTick();
    module.StartUp({L"/Mod"});
    // The hook's look is the one counted; the look made before start-up in the second case calls
    // the module directly and does not show up here.
    EXPECT_EQ(looks, 1) << when;
    EXPECT_EQ(platform.destroyed, 0) << when;
    EXPECT_FALSE(platform.markedEnding) << when;
    EXPECT_EQ(host.sent, std::vector<std::wstring>{L"Register"}) << when;
    EXPECT_TRUE(platform.watching) << when << ": the WinLIRC it started is watched";
    EXPECT_TRUE(platform.hostWatchOn) << when;
    // Once registered, a look sees the host's window as it is.
    platform.existingWindow = 0;
    module.OnHostWatchTick();
    EXPECT_EQ(platform.destroyed, 1) << when;
  }
}

// The module with a WinLIRC it started, running for `ranFor` before it ends.
struct WinLircEndCase {
  const char* behaviour;
  std::optional<std::uint32_t> exitCode;  // none: the system would not say
  std::chrono::milliseconds ranFor;
  WinLircEnd expectedEnd;
  bool expectStartedAgain;
};

TEST_F(ModuleLifeTest, AWinLircWeStartedIsStartedAgainAfterACrashNeverAfterItsUserEndedIt) {
  using namespace std::chrono_literals;
  // The time it ran and the exit code decide together. An end within the first seconds is
  // kAtItsStart whatever the code, and 5 s is already past them. Code 0 is not started again:
  // after 100 ms it gives kAtItsStart, after 5 s kByUser. Any other code in the table, and none at
  // all, is started again: 259 after 60 s gives kCrashed and one restart.
  const WinLircEndCase cases[] = {
      {"a crash", 0xC0000005, 60s, WinLircEnd::kCrashed, true},
      {"killed", 1, 60s, WinLircEnd::kCrashed, true},
      {"ended with 259, the code that also means \"still active\"", 259, 60s, WinLircEnd::kCrashed, true},
      {"an end whose exit code the system would not give", std::nullopt, 60s, WinLircEnd::kCrashed, true},
      {"the same within its first seconds", std::nullopt, 100ms, WinLircEnd::kAtItsStart, true},
      {"ended by its user", 0, 60s, WinLircEnd::kByUser, false},
      {"a missing library at its start", 0xC0000135, 100ms, WinLircEnd::kAtItsStart, true},
      {"ended at once with success: nothing a restart mends", 0, 100ms, WinLircEnd::kAtItsStart, false},
      {"just after the first seconds it counts as having come up", 0, 5s, WinLircEnd::kByUser, false},
  };
  for (const WinLircEndCase& c : cases) {
    FakePlatform platform;
    ConfigureModule(platform, kWinLirc);
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({L"/Mod"});
    ASSERT_TRUE(platform.watching) << c.behaviour;

    // Moved before the end is reported, since the module compares the time of the report with the
    // time of its start.
    platform.now += c.ranFor;
    // Cleared by hand, or the check for a new watch after the restart would be met by the first
    // one.
    platform.watching = false;  // a watch reports once
    module.OnWinLircEnded(c.exitCode);
    EXPECT_EQ(platform.ends, std::vector<WinLircEnd>{c.expectedEnd}) << c.behaviour;
    if (!c.expectStartedAgain) {
      EXPECT_TRUE(platform.restartsScheduled.empty()) << c.behaviour;
      continue;
    }
    EXPECT_EQ(platform.restartsScheduled, std::vector<std::chrono::milliseconds>{1000ms}) << c.behaviour;
    // Stands for the timer: the module only asks for a delay, and the restart happens when
    // OnWinLircRestartDue is called.
    platform.now += 1000ms;
    module.OnWinLircRestartDue();
    EXPECT_EQ(platform.processes.started, (std::vector<std::wstring>{kWinLirc, kWinLirc}))
        << c.behaviour << ": from the same path";
    EXPECT_TRUE(platform.watching) << c.behaviour << ": and watched again";
    EXPECT_EQ(platform.started.back(), std::make_pair(kWinLirc, WinLircStart::kStarted))
        << c.behaviour << ": the status line says \"wird gestartet\" again";
  }
}

TEST_F(ModuleLifeTest, AWinLircThatDiesAtEveryStartIsStartedAsOftenAsItsWindowAllowsAndThenLeftEnded) {
  using namespace std::chrono_literals;
  constexpr auto kStarts = static_cast<std::size_t>(timing::kWinLircStartsPerWindow);
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  for (std::size_t end = 1; end <= kStarts + 3; ++end) {
    platform_.now += 200ms;
    module_.OnWinLircEnded(3);
    // Equal as long as this end has asked for a restart. Once one has not, the number of restarts
    // falls behind the number of ends for good, and the three ends beyond the limit start nothing.
    if (platform_.restartsScheduled.size() == end) {
      platform_.now += timing::kWinLircRestartDelay;
      module_.OnWinLircRestartDue();
    }
  }
  EXPECT_EQ(platform_.processes.started.size(), kStarts) << "never a loop";
  // The first start comes from StartUp and uses up one of those allowed, which leaves one restart
  // fewer than starts.
  EXPECT_EQ(platform_.restartsScheduled.size(), kStarts - 1);
  ASSERT_FALSE(platform_.ends.empty());
  // The limit is used up here as well, but dying at the start is what the user is told;
  // kCrashedTooOften is for a program that had come up before it crashed.
  EXPECT_EQ(platform_.ends.back(), WinLircEnd::kAtItsStart) << "the status line says it ended at its start";

  // A window's length after the first of them a crash is mended again.
  platform_.now += timing::kWinLircStartsWindow;
  // The earlier starts have left the window by now, so this end is granted the one restart that
  // the last check counts.
  module_.OnWinLircEnded(3);
  EXPECT_EQ(platform_.restartsScheduled.size(), kStarts);
}

TEST_F(ModuleLifeTest, ClosingWinLircOnAppCloseIsNoCrashNorIsAnEndThatComesAfter) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  platform_.processes.endsAfterWaits = 1;
  bool watchedWhileClosing = false;
  // Reports an end in the middle of the closing wait, and notes whether the watch was still on at
  // any of the waits. The exit code 1 would count as a crash at another time, as the table of ends
  // shows.
  platform_.processes.duringWait = [&] {
    watchedWhileClosing = watchedWhileClosing || platform_.watching;
    module_.OnWinLircEnded(1);  // terminated by us, with exit code 1
  };
  module_.OnHostText(L"AppClose");
  module_.OnWinLircEnded(1);
  // A restart may still fall due after the unload; it must not bring WinLIRC back when no module
  // is left to close it.
  module_.OnWinLircRestartDue();
  EXPECT_FALSE(watchedWhileClosing) << "the watch ends before WinLIRC is closed";
  EXPECT_TRUE(platform_.restartsScheduled.empty());
  EXPECT_TRUE(platform_.ends.empty());
  EXPECT_EQ(platform_.processes.started.size(), 1u);
}

// A crashed WinLIRC is to be started again a second later, and "AppClose"
// comes first: closing WinLIRC handles messages while it waits, and the
// restart that falls due meanwhile must not leave a WinLIRC running.
TEST_F(ModuleLifeTest, ARestartThatFallsDueWhileAppCloseClosesWinLircStartsNothing) {
  using namespace std::chrono_literals;
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  module_.StartUp({L"/Mod"});
  platform_.now += 60s;
  module_.OnWinLircEnded(0xC0000005);
  ASSERT_EQ(platform_.restartsScheduled.size(), 1u);
  // One of that name runs (started by hand, say), and is closed.
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  platform_.processes.processesIgnoreTermination = true;
  platform_.processes.duringWait = [&] {
    // The wait finds the process gone, and the overdue restart comes in at that same moment. If it
    // were carried out, the new WinLIRC would outlive the module that was asked to close it.
    platform_.processes.processes.clear();  // it has ended
    platform_.now += 1s;
    module_.OnWinLircRestartDue();
  };
  module_.OnHostText(L"AppClose");
  EXPECT_EQ(platform_.processes.started, std::vector<std::wstring>{kWinLirc}) << "only the first start";
  EXPECT_EQ(platform_.destroyed, 1);
}

// The starts of a program the user has replaced do not count against the
// one chosen now.
TEST_F(ModuleLifeTest, AnotherWinLircChosenHasItsCrashesMendedThoughTheOldOnesStartsWereUsedUp) {
  using namespace std::chrono_literals;
  const std::wstring other = L"D:\\IR\\winlirc2.exe";
  // No host is needed, because StartUp without arguments opens the settings window; WinLIRC is
  // started and watched in that case too.
  Configure(kWinLirc, L"");
  platform_.processes.files = {kWinLirc, other};
  module_.StartUp({});  // the settings window
  for (int crash = 1; crash <= 5; ++crash) {
    platform_.now += 60s;
    module_.OnWinLircEnded(0xC0000005);
    // Crashes 1 to 4 are each followed by a restart, which makes five starts with the first. The
    // fifth crash asks for none, so 4 is less than 5 and the loop ends.
    if (platform_.restartsScheduled.size() < static_cast<std::size_t>(crash)) break;
    platform_.now += 1s;
    module_.OnWinLircRestartDue();
  }
  ASSERT_EQ(platform_.processes.started.size(), 5u);
  ASSERT_EQ(platform_.ends.back(), WinLircEnd::kCrashedTooOften);

  // The path has to be set first, as StartChosenWinLirc takes no argument and starts the program
  // chosen last.
  module_.SetWinLircPath(other);
  module_.StartChosenWinLirc();
  ASSERT_EQ(platform_.processes.started.back(), other);
  platform_.now += 60s;
  module_.OnWinLircEnded(0xC0000005);
  EXPECT_EQ(platform_.ends.back(), WinLircEnd::kCrashed);
  // Four restarts for the old program and one for the new. If the old starts still counted, this
  // would stay at 4 and the end would be kCrashedTooOften.
  EXPECT_EQ(platform_.restartsScheduled.size(), 5u) << "the new program's crash is mended";
}

// The user chooses a program that cannot be started while the one we
// started runs: the old one's end would otherwise be told, and mended by
// starting the new one.
TEST_F(ModuleLifeTest, AnotherWinLircChosenThatCannotBeStartedLeavesTheOldOneUnwatched) {
  Configure(kWinLirc, L"");
  module_.StartUp({});
  ASSERT_TRUE(platform_.watching);
  // Not among the files of the process fake, so the start fails as kNotFound while the first
  // WinLIRC goes on running.
  module_.SetWinLircPath(L"D:\\IR\\missing.exe");
  module_.StartChosenWinLirc();
  EXPECT_EQ(platform_.started.back().second, WinLircStart::kNotFound);
  EXPECT_FALSE(platform_.watching);
}

TEST_F(ModuleLifeTest, AWinLircThatRanBeforeUsIsTheUsersAndNeverWatched) {
  Configure(kWinLirc, L"1312");
  platform_.existingWindow = 1312;
  // Set before StartUp, which therefore finds it running and leaves it to the user: its end is
  // neither reported nor mended.
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  module_.StartUp({L"/Mod"});
  EXPECT_FALSE(platform_.watching);
  EXPECT_EQ(std::count(platform_.log.begin(), platform_.log.end(), L"watch"), 0);
}

TEST_F(ModuleLifeTest, EveryWayOfEndingMarksTheEndBeforeItTakesTime) {
  for (const char* cause : {"AppClose", "host watch", "no host window"}) {
    FakePlatform platform;
    platform.ini.values[{kSettings, L"Programm", L"WinLIRC"}] = kWinLirc;
    platform.ini.values[{kHostFile, L"Einstellungen", L"AppCommPort"}] = L"77";
    // With no window the module ends within StartUp, so this cause needs no event of its own
    // further down.
    platform.existingWindow = std::string(cause) == "no host window" ? 0 : 77;
    platform.processes.files = {kWinLirc};
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({L"/Mod"});
    bool markedBeforeClosing = false;
    platform.processes.processes = {{9, L"winlirc.exe"}};
    platform.processes.endsAfterWaits = 1;
    // Looked at during the wait for WinLIRC and checked for "AppClose" alone, because the other
    // two causes do not close WinLIRC.
    platform.processes.duringWait = [&] { markedBeforeClosing = platform.markedEnding; };
    if (std::string(cause) == "AppClose") {
      module.OnHostText(L"AppClose");
      EXPECT_TRUE(markedBeforeClosing) << "a new start waits out the second that closing WinLIRC takes";
    } else if (std::string(cause) == "host watch") {
      platform.existingWindow = 0;
      module.OnHostWatchTick();
    }
    EXPECT_TRUE(platform.markedEnding) << cause;
    EXPECT_EQ(platform.destroyed, 1) << cause;
  }
}

TEST(ReconnectDelay, GrowsFromTheFirstToTheLongestAndStartsOverAfterASuccess) {
  ReconnectDelay delay;
  // Six delays, each asked from the same object, so the doubling has to come from what
  // ReconnectDelay remembers between the calls.
  for (const std::chrono::milliseconds expected : testing::DoublingReconnectDelays(6)) {
    EXPECT_EQ(delay.Next(), expected);
  }
  delay.Reset();
  // Without the reset this would be the seventh delay of the row and not the first.
  EXPECT_EQ(delay.Next(), testing::DoublingReconnectDelays(1)[0]);
}

}  // namespace
}  // namespace tastwerk

namespace tastwerk {
namespace {

// The words that open each line of the log, in order.
std::vector<std::wstring> Openings(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> openings;
  // Cuts at the first colon or quotation mark, which drops paths and other details: a line that
  // begins with WinLIRC gestartet, a colon and a path leaves "WinLIRC gestartet". A line with
  // neither mark is kept whole, since find_first_of then gives npos.
  for (const std::wstring& line : lines) openings.push_back(line.substr(0, line.find_first_of(L":\"")));
  return openings;
}

TEST_F(ModuleLifeTest, TheLogIsOffUnlessTheSettingsSayProtokoll1) {
  // The setting is compared exactly, so even a 1 followed by a blank leaves the log off.
  for (const wchar_t* value : {L"", L"0", L"ja", L"1 "}) {
    FakePlatform platform;
    platform.ini.values[{kSettings, L"Diagnose", L"Protokoll"}] = value;
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({});
    EXPECT_FALSE(platform.diagnosis.on()) << "\"" << std::string(value, value + std::wcslen(value)) << "\"";
    EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(),
                         L"log " + kAppData + L"\\Klangbolt 6\\Module\\Tastwerk.log"),
              0);
  }
}

TEST_F(ModuleLifeTest, TheLogTellsTheModulesLifeFromStartToEndInOrder) {
  Configure(kWinLirc, L"1312");
  // Read as the first entry of all, because whether to log has to be known before there is
  // anything to tell.
  platform_.ini.values[{kSettings, L"Diagnose", L"Protokoll"}] = L"1";
  platform_.existingWindow = 1312;
  platform_.processes.endsAfterWaits = 0;
  module_.StartUp({L"/Mod"});
  EXPECT_EQ(platform_.log.front(), L"read Diagnose/Protokoll");
  // Gives the end of the list if no log was opened, and the comparison below then fails, as the
  // end does not come before any entry.
  const auto opened = std::find(platform_.log.begin(), platform_.log.end(),
                                L"log " + kAppData + L"\\Klangbolt 6\\Module\\Tastwerk.log");
  EXPECT_LT(opened, std::find(platform_.log.begin(), platform_.log.end(), L"start " + kWinLirc))
      << "the log is open before anything is done";
  platform_.processes.processes = {{9, L"winlirc.exe"}};
  // Characters that would break the line are written as hexadecimal codes: carriage return and
  // line feed become \x0d and \x0a. The backslash itself becomes \x5c, so a text that really holds
  // a backslash cannot be mistaken for such a code.
  module_.OnHostText(L"Hallo\r\nWelt\\");  // a line break must not split the log's line
  module_.OnHostText(L"AppClose");
  const std::vector<std::wstring> lines = platform_.diagnosis.lines();
  // The two openings "von Klangbolt 6" are the ignored text and "AppClose": whatever the host says
  // is logged, whether the module acts on it or not.
  EXPECT_EQ(Openings(lines), (std::vector<std::wstring>{L"Tastwerk 0.1.0 startet als Modul mit ",
                                                        L"WinLIRC gestartet", L"Fenster von Klangbolt 6",
                                                        L"von Klangbolt 6", L"von Klangbolt 6", L"WinLIRC",
                                                        L"Tastwerk endet"}));
  // Stops the test here if lines are missing, since the checks below reach into the list by index.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_NE(lines[0].find(kSettings), std::wstring::npos) << "the paths used";
  EXPECT_EQ(lines[1], L"WinLIRC gestartet: \"" + kWinLirc + L"\"");
  EXPECT_EQ(lines[3], L"von Klangbolt 6: \"Hallo\\x0d\\x0aWelt\\x5c\", ignoriert");
  EXPECT_EQ(lines[5], L"WinLIRC: von Tastwerk beendet");
  EXPECT_EQ(lines[6], L"Tastwerk endet: Klangbolt 6 sagte \"AppClose\"");
  ASSERT_EQ(platform_.started.size(), 1u) << "the status line learns what became of WinLIRC";
  EXPECT_EQ(platform_.started[0], std::make_pair(kWinLirc, WinLircStart::kStarted));
}


TEST_F(ModuleLifeTest, AStartTheSystemRefusesIsLoggedWithItsReasonAndToldToTheStatusLine) {
  struct RefusalCase {
    const char* behaviour;
    bool chosenInTheSettingsWindow;  // else read from the settings file at start-up
  };
  const std::wstring reason = L"Ung\u00fcltige Anwendung (Fehler 193)";
  for (const RefusalCase& c : {RefusalCase{"at start-up", false}, RefusalCase{"chosen in the window", true}}) {
    FakePlatform platform;
    platform.ini.values[{kSettings, L"Diagnose", L"Protokoll"}] = L"1";
    // For the other case the path stays empty, so the refused start is the one asked for through
    // the window and not one made by StartUp.
    if (!c.chosenInTheSettingsWindow) platform.ini.values[{kSettings, L"Programm", L"WinLIRC"}] = kWinLirc;
    platform.processes.files = {kWinLirc};
    platform.processes.refusal = reason;
    FakeSender host;
    ModuleLife module(platform, host, platform.diagnosis);
    module.StartUp({});
    if (c.chosenInTheSettingsWindow) {
      module.SetWinLircPath(kWinLirc);
      module.StartChosenWinLirc();
    }
    ASSERT_FALSE(platform.started.empty()) << c.behaviour;
    // The last report is the one looked at, so a report that start-up may have made before the
    // user's choice does not matter.
    EXPECT_EQ(platform.started.back(), std::make_pair(kWinLirc, WinLircStart::kRefused)) << c.behaviour;
    // Comparing the whole list checks the number of lines too: a second line about the same failed
    // start would break it.
    EXPECT_EQ(platform.diagnosis.LinesStartingWith(L"WinLIRC kann nicht gestartet werden"),
              std::vector<std::wstring>{L"WinLIRC kann nicht gestartet werden: \"" + kWinLirc + L"\"; " + reason})
        << c.behaviour << ": the one line about the start names the reason, in no brackets of its own";
    EXPECT_TRUE(platform.diagnosis.LinesStartingWith(L"WinLIRC gestartet").empty())
        << c.behaviour << ": it never says \"started\"";
  }
}

}  // namespace
}  // namespace tastwerk

namespace tastwerk {
namespace {

// The module's own window on a user's request: the settings in force fill
// it, a save puts the saved ones in force at once, closing without saving
// keeps them, and the log tells each step. A module that ends meanwhile
// says that what was not saved is lost.
TEST_F(ModuleLifeTest, TheModulesWindowIsShownFromTheSettingsInForceAndASaveThereIsInForceAtOnce) {
  Configure(kWinLirc, L"77");
  platform_.existingWindow = 77;
  platform_.ini.values[{kSettings, L"Diagnose", L"Protokoll"}] = L"1";
  module_.StartUp({L"/Mod"});
  const auto lastSteps = [&](std::size_t count) {
    // Counts back from the end of the log, so `count` must not be greater than the number of
    // entries.
    return std::vector<std::wstring>(platform_.log.end() - static_cast<std::ptrdiff_t>(count), platform_.log.end());
  };

  module_.OnShowWindowAsked();
  EXPECT_TRUE(module_.WindowShown());
  // Nothing follows the last blank, because Configure assigns a button to Lauter but none to
  // Leiser, whose assignment this line shows.
  EXPECT_EQ(platform_.log.back(), L"show module window ");
  const std::size_t steps = platform_.log.size();
  module_.OnShowWindowAsked();
  EXPECT_EQ(platform_.log.size(), steps) << "shown already: filled again, it would drop what the user did";

  // Begins with what start-up handed over and changes one assignment, so the log has a single
  // difference to tell.
  Settings saved = platform_.handedOver;
  saved.keyMap[13] = L"VOL_DOWN";
  // The second argument says whether the window hides after the save. With false the settings are
  // still put in force at once, and the window remains shown for further changes.
  module_.OnSavedInTheWindow(saved, false);  // Nein: the window stays
  EXPECT_TRUE(module_.WindowShown());
  EXPECT_EQ(platform_.log.back(), L"use saved keys VOL_UP VOL_DOWN");
  module_.OnWindowClosed();
  EXPECT_FALSE(module_.WindowShown());
  EXPECT_EQ(platform_.log.back(), L"hide module window");
  module_.OnShowWindowAsked();
  EXPECT_EQ(platform_.log.back(), L"show module window VOL_DOWN") << "the saved assignments are the ones in force";

  saved.keyMap[13] = L"MINUS";
  module_.OnSavedInTheWindow(saved, true);  // Ja: the window hides
  // Putting the settings in force comes before hiding, so the window goes when its changes already
  // count.
  EXPECT_EQ(lastSteps(2), (std::vector<std::wstring>{L"use saved keys VOL_UP MINUS", L"hide module window"}));
  module_.OnShowWindowAsked();
  // The window is shown at this point, which is what makes the log speak of unsaved changes being
  // lost.
  module_.OnHostText(L"AppClose");
  EXPECT_EQ(platform_.destroyed, 1);
  // The save and the close arrive after the end; the last entry has to remain "destroy", so
  // neither may put settings in force or hide anything any more.
  module_.OnSavedInTheWindow(saved, true);
  module_.OnWindowClosed();
  EXPECT_EQ(platform_.log.back(), L"destroy") << "a module that ends does nothing more for its window";
  EXPECT_EQ(Sent(), std::vector<std::wstring>{L"Register"}) << "no second Register";

  const std::vector<std::wstring> lines = platform_.diagnosis.lines();
  // The first line about the window. The request made while it was already shown has left no line,
  // so the first save follows directly.
  const auto from = std::find(lines.begin(), lines.end(), std::wstring(german::log::kWindowShown));
  ASSERT_NE(from, lines.end());
  ASSERT_GE(lines.end() - from, 8);
  // A save is told by the changed assignment with its old and new button: first from none to
  // VOL_DOWN, then from VOL_DOWN to MINUS. The second line has VOL_DOWN as the old value because
  // the first save is what it is compared with.
  EXPECT_EQ(std::vector<std::wstring>(from, from + 8),
            (std::vector<std::wstring>{
                std::wstring(german::log::kWindowShown),
                L"Im Fenster des Moduls gespeichert: Leiser \"\" -> \"VOL_DOWN\"",
                std::wstring(german::log::kWindowClosedUnsaved),
                std::wstring(german::log::kWindowShown),
                L"Im Fenster des Moduls gespeichert: Leiser \"VOL_DOWN\" -> \"MINUS\"",
                std::wstring(german::log::kWindowHidden),
                std::wstring(german::log::kWindowShown),
                L"von Klangbolt 6: \"AppClose\"",
            }));
  // Searched for on its own, as closing WinLIRC may add lines after "AppClose". The line with the
  // reason for the end has to follow it directly.
  const auto lost = std::find(lines.begin(), lines.end(), std::wstring(german::log::kUnsavedLost));
  ASSERT_NE(lost, lines.end());
  ASSERT_NE(lost + 1, lines.end());
  EXPECT_EQ(lost[1], german::log::Ends(german::log::kWhyHostSaidAppClose));
}

TEST_F(ModuleLifeTest, OnlyARegisteredModuleShowsItsWindowWhenAsked) {
  Configure(kWinLirc, L"");
  module_.StartUp({});  // the settings window a user opened
  module_.OnShowWindowAsked();
  EXPECT_FALSE(module_.WindowShown());
  FakePlatform platform;
  FakeSender host;
  ModuleLife module(platform, host, platform.diagnosis);
  // Nothing is set in this platform's files, so the host's number reads as 0 and StartUp ends the
  // module. A request that comes in afterwards must not show a window on a module that is gone.
  module.StartUp({L"/Mod"});  // no host window: it ends at once
  module.OnShowWindowAsked();
  EXPECT_FALSE(module.WindowShown());
}

}  // namespace
}  // namespace tastwerk
