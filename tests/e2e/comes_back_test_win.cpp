// The remote comes back by itself in the sequences a user lives: the jukebox
// started while the settings window is open, the jukebox restarted at once,
// a WinLIRC that crashes or dies at its start; and a user's second start
// says how the module stands.
#include "module_fixture_win.h"

#include "copies/copy_messages_win.h"
#include "copies/run_mode_mark_win.h"
#include "remote/functions.h"
#include "texts/german.h"
#include "util/unique_handle_win.h"
#include "window_driver_win.h"

#include <algorithm>

namespace tastwerk {
namespace {

constexpr char kVolUp[] = "send 0000000000000001 00 VOL_UP demo\\n";

std::size_t FunctionIndex(std::wstring_view iniKey) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (kFunctions[i].iniKey == iniKey) return i;
  }
  return kFunctionCount;
}

class ComesBackTest : public ModuleFixture {
 protected:
  std::size_t LinesOf(const std::wstring& file) { return testing::ReadLines(file).size(); }
  std::size_t ClientsEverConnected() {
    const std::vector<std::string> log = testing::ReadLines(folder_.File(L"winlirc.log"));
    return static_cast<std::size_t>(std::count_if(
        log.begin(), log.end(), [](const std::string& line) { return line.starts_with("client connected"); }));
  }
  // What a WinLIRC stand-in that Tastwerk starts does, every time it starts.
  void EveryStartRuns(const std::string& script) {
    const std::wstring file = folder_.File(L"winlirc-script.txt");
    testing::WriteWholeFile(file, script);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_SCRIPT", file.c_str());
  }
  std::wstring StartLog() {
    const std::wstring file = folder_.File(L"started.txt");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", file.c_str());
    return file;
  }
  // What Tastwerk's log and the stand-ins' log say, for a failure message.
  std::string LogsSay() {
    std::string said = "\nTastwerk's log:\n";
    for (const std::string& line : testing::ReadLines(LogFile())) said += "  " + line + "\n";
    said += "WinLIRC's log:\n";
    for (const std::string& line : testing::ReadLines(folder_.File(L"winlirc.log"))) said += "  " + line + "\n";
    return said;
  }
  // How long ago the system began the process of that file name.
  std::optional<double> MillisecondsSinceItBegan(std::wstring_view fileName) {
    for (const ProcessEntry& entry : processes_.ListProcesses()) {
      if (!processes_.SameFileName(GetFileName(entry.exeName), fileName)) continue;
      const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.id));
      FILETIME began{}, exited{}, kernel{}, user{}, now{};
      if (!process || !::GetProcessTimes(process.get(), &began, &exited, &kernel, &user)) return std::nullopt;
      ::GetSystemTimeAsFileTime(&now);
      const auto ticks = [](FILETIME time) { return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime; };
      return static_cast<double>(ticks(now) - ticks(began)) / 10'000.0;  // in 100 ns
    }
    return std::nullopt;
  }
  // A user's second start: the text of the box it shows, which is closed.
  std::wstring BoxOfASecondStart() {
    const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\"");
    if (!second) return L"not started";
    const HWND box = WaitForMessageBoxOrEnd(*second);
    if (!box) return L"no box";
    const std::wstring text = MessageBoxText(box);
    CloseBox(box);
    second->WaitForExit(60s);
    return text;
  }
};

TEST_F(ComesBackTest, TheJukeboxStartedWhileTheSettingsWindowIsOpenWaitsAndThenActsWithWhatWasSaved) {
  Configure(L"");
  host_.emplace(ReferenceHost::Options{L"0", true});
  winlirc_ = StartServer();
  const HWND settings = StartSettingsWindow();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));

  // The jukebox starts its module.
  std::optional<ChildProcess> module =
      ChildProcess::Start(L"\"" + testing::PathFromEnvironment(L"TASTWERK_EXE") + L"\" /Mod");
  ASSERT_TRUE(module);
  EXPECT_TRUE(PollUntil(
      [&] { return ControlText(settings, control_id::kWinLircStatus) == german::status::kModuleWaits; }, 30s))
      << "the settings window says that the jukebox waits for it";
  EXPECT_FALSE(PollUntil([&] { return !host_->Records().empty() || !module->IsRunning(); }, 1500ms))
      << "nothing reaches the host, and the module start waits";

  // The user assigns a button, saves and answers "Ja".
  ASSERT_TRUE(winlirc_->WriteLine(kVolUp));
  ASSERT_TRUE(PollUntil([&] { return ControlText(settings, control_id::kReceivedKey) == L"VOL_UP"; }, 30s));
  const int lauter = control_id::kFunctionButton + static_cast<int>(FunctionIndex(L"Lauter"));
  testing::Click(::GetDlgItem(settings, lauter));
  ASSERT_TRUE(PollUntil([&] { return ControlText(settings, lauter) == L"VOL_UP"; }, 30s));
  testing::Click(::GetDlgItem(settings, control_id::kSave));
  const HWND question = testing::WaitForDialog(tastwerk_->id());
  ASSERT_TRUE(question);
  testing::Click(::GetDlgItem(question, IDYES));
  ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u);

  // The waiting copy takes over, with the assignment just saved.
  const std::vector<std::string> registered = host_->WaitForRecords(1);
  ASSERT_EQ(registered.size(), 1u) << "no Register after the settings window closed";
  EXPECT_EQ(registered[0].substr(registered[0].find('|')), "|Register");
  ASSERT_TRUE(PollUntil([&] { return ClientsEverConnected() >= 2; }, 30s)) << "the module never connected";
  ASSERT_TRUE(winlirc_->WriteLine(kVolUp));
  const std::vector<std::string> records = host_->WaitForRecords(2);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], Frame(records, "CtrlLauter")) << "the new assignment acts";
  EXPECT_TRUE(module->IsRunning());
}

// The jukebox ends while its module start waits behind the settings window:
// nobody is left to take the remote's commands, so it waits no longer, and
// the settings window stops saying that the jukebox waits.
TEST_F(ComesBackTest, AModuleStartWaitingBehindTheSettingsWindowEndsWhenItsJukeboxEnds) {
  Configure(L"");
  host_.emplace(ReferenceHost::Options{L"0", true});
  const HWND settings = StartSettingsWindow();
  ASSERT_TRUE(settings);
  std::optional<ChildProcess> module =
      ChildProcess::Start(L"\"" + testing::PathFromEnvironment(L"TASTWERK_EXE") + L"\" /Mod");
  ASSERT_TRUE(module);
  ASSERT_TRUE(PollUntil(
      [&] { return ControlText(settings, control_id::kWinLircStatus) == german::status::kModuleWaits; }, 30s));

  ASSERT_TRUE(host_->Kill());
  EXPECT_EQ(module->WaitForExit(60s), std::optional<DWORD>{0}) << "the module start gave up";
  EXPECT_TRUE(PollUntil(
      [&] { return ControlText(settings, control_id::kWinLircStatus) != german::status::kModuleWaits; }, 30s))
      << Narrow(ControlText(settings, control_id::kWinLircStatus));
  EXPECT_TRUE(tastwerk_->IsRunning()) << "the settings window stays open";
}

TEST_F(ComesBackTest, AWaitingModuleStartThatIsKilledTakesItsNoteFromTheSettingsWindow) {
  Configure(L"");
  host_.emplace(ReferenceHost::Options{L"0", true});
  const HWND settings = StartSettingsWindow();
  ASSERT_TRUE(settings);
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  std::optional<ChildProcess> module = ChildProcess::Start(L"\"" + exe + L"\" /Mod");
  ASSERT_TRUE(module);
  const auto status = [&] { return ControlText(settings, control_id::kWinLircStatus); };
  ASSERT_TRUE(PollUntil([&] { return status() == german::status::kModuleWaits; }, 30s)) << Narrow(status());

  ::TerminateProcess(module->handle(), 1);  // killed: it never says that it gave up
  ASSERT_EQ(module->WaitForExit(30s), 1u);
  EXPECT_TRUE(PollUntil([&] { return status() != german::status::kModuleWaits; }, 30s))
      << "the note stays, though nothing waits";
  EXPECT_EQ(status(), german::status::kNoProgramChosen) << "WinLIRC's state is shown again";
  EXPECT_TRUE(host_->Records().empty());
}

// A new start that waits for another copy may tell it to look at its host
// (rather than wait for its next look) at any moment, also while the module
// is still starting, before it has read which window its host has.
TEST_F(ComesBackTest, ALookAtTheHostWhileTheModuleIsStartingLeavesItToRegisterAndToOwnItsWinLirc) {
  const UINT lookAtYourHost = ::RegisterWindowMessageW(L"Tastwerk.LookAtYourHost");
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Configure(InstallWinLirc());
    host_.emplace(ReferenceHost::Options{L"0", true});
    StartTastwerk(L"/Mod");
    // Told as soon as its window exists: the message waits until starting
    // WinLIRC handles messages.
    HWND window = nullptr;
    const double deadline = testing::NowMs() + 30000;
    while (!(window = ::FindWindowW(L"TastwerkEinstellungen", nullptr)) && testing::NowMs() < deadline) ::Sleep(0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(::PostMessageW(window, lookAtYourHost, 0, 0));

    const std::vector<std::string> records = host_->WaitForRecords(1);
    ASSERT_EQ(records.size(), 1u) << "no Register";
    EXPECT_EQ(records[0], Frame(records, "Register"));
    EXPECT_TRUE(tastwerk_->IsRunning());
    ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
    ASSERT_TRUE(host_->Say("AppClose"));
    EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
    EXPECT_FALSE(WinLircRuns()) << "the WinLIRC it started is its own, and closed";
    tastwerk_.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

// The settings window open, the jukebox starting its module twice behind
// it, and then the window closed: the two module starts meet as one takes
// over and starts up while the other still waits.
TEST_F(ComesBackTest, TwoModuleStartsBehindTheSettingsWindowGiveOneRegisterAndOneOwnerOfWinLirc) {
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Configure(L"");
    host_.emplace(ReferenceHost::Options{L"0", true});
    const HWND settings = StartSettingsWindow();
    ASSERT_TRUE(settings);
    const double started = testing::NowMs();
    std::optional<ChildProcess> first = ChildProcess::Start(L"\"" + exe + L"\" /Mod");
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\" /Mod");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(PollUntil(
        [&] { return ControlText(settings, control_id::kWinLircStatus) == german::status::kModuleWaits; }, 30s));
    // The user chose WinLIRC meanwhile. A start that waits counts how long
    // the copy before it takes to say what it is: that is a matter of time,
    // so time passes here, more than the seconds it gives.
    Configure(InstallWinLirc());
    const double waited = testing::NowMs() - started;
    if (waited < 5500) ::Sleep(static_cast<DWORD>(5500 - waited));
    ::PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u);

    ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
    // One of the two ends once it sees the other serve this host.
    ASSERT_TRUE(PollUntil([&] { return first->IsRunning() != second->IsRunning(); }, 60s));
    ChildProcess& module = first->IsRunning() ? *first : *second;
    ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
    EXPECT_EQ(host_->Records().size(), 1u) << "one Register";
    ASSERT_TRUE(host_->Say("AppClose"));
    EXPECT_EQ(module.WaitForExit(60s), 0u);
    EXPECT_FALSE(WinLircRuns()) << "the module took the WinLIRC it started for the user's";
    first.reset();
    second.reset();
    tastwerk_.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
    if (HasFailure()) break;
  }
}

struct RestartCase {
  const char* how;
  bool appClose;  // else the jukebox's window vanishes and the jukebox comes back with a new one
};

TEST_F(ComesBackTest, TheJukeboxRestartedAtOnceGetsAModuleWhileTheOldOneIsStillEnding) {
  for (const RestartCase& c : {RestartCase{"AppClose", true}, RestartCase{"the window vanished", false}}) {
    SCOPED_TRACE(c.how);
    // After "AppClose" the old module spends its second closing the WinLIRC
    // it started; a vanished window it sees only at its next look.
    Configure(c.appClose ? InstallWinLirc() : L"");
    host_.emplace(ReferenceHost::Options{L"0", true});
    StartTastwerk(L"/Mod");
    ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
    if (c.appClose) {
      ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
    }
    std::optional<ChildProcess> old = std::move(tastwerk_);

    if (c.appClose) {
      ASSERT_TRUE(host_->Say("AppClose"));
    } else {
      ASSERT_TRUE(host_->Kill());
      host_.emplace(ReferenceHost::Options{L"0", true});  // a new window, in Module.ini
    }
    StartTastwerk(L"/Mod");

    const std::vector<std::string> records = host_->WaitForRecords(c.appClose ? 2 : 1);
    ASSERT_EQ(records.size(), c.appClose ? 2u : 1u) << "the new module never registered";
    EXPECT_EQ(records.back().substr(records.back().find('|')), "|Register");
    EXPECT_EQ(old->WaitForExit(60s), 0u);
    EXPECT_TRUE(tastwerk_->IsRunning());
    if (c.appClose) {
      EXPECT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s)) << "the new module started WinLIRC again";
    }
    tastwerk_.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

// An old module as the test plays it: the single-instance token held, and a
// hidden window of our class marked as the module of a host window that is
// gone. It counts the looks at its host it is asked for, and ends with its
// scope.
class OldModuleOfAGoneHost {
 public:
  OldModuleOfAGoneHost() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountLooks;
    windowClass.hInstance = instance_;
    windowClass.lpszClassName = kCopyWindowClass;
    registered_ = ::RegisterClassW(&windowClass) != 0;
    const HWND goneWindow = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    const std::int32_t gone = Handle32FromHwnd(goneWindow);
    ::DestroyWindow(goneWindow);
    window_ = ::CreateWindowExW(0, kCopyWindowClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    if (!window_) return;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&looks_));
    MarkRunMode(window_, RunMode::kModule);
    MarkHostWindow(window_, gone);
  }
  ~OldModuleOfAGoneHost() { End(); }
  OldModuleOfAGoneHost(const OldModuleOfAGoneHost&) = delete;
  OldModuleOfAGoneHost& operator=(const OldModuleOfAGoneHost&) = delete;

  bool Runs() const { return owned_ && registered_ && window_; }
  // Handles what was posted to it so far.
  int Looks() {
    MSG message;
    while (::PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    return looks_;
  }
  void End() {
    if (window_) ::DestroyWindow(window_);
    window_ = nullptr;
    if (owned_) ::ReleaseMutex(token_.get());
    owned_ = false;
    token_.reset();
    if (registered_) ::UnregisterClassW(kCopyWindowClass, instance_);
    registered_ = false;
  }

 private:
  static LRESULT CALLBACK CountLooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsLookAtYourHost(message)) {
      ++*reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  UniqueHandle token_{::CreateMutexW(nullptr, TRUE, L"Local\\Tastwerk.SingleInstance")};
  bool owned_ = token_ && ::GetLastError() != static_cast<DWORD>(ERROR_ALREADY_EXISTS);
  HINSTANCE instance_ = ::GetModuleHandleW(nullptr);
  bool registered_ = false;
  HWND window_ = nullptr;
  int looks_ = 0;
};

// The jukebox came back with a new window before its old module's watch
// saw the old one go. That module would look only at its next tick, up to
// timing::kHostWatch on: the new start tells it to look now. The old module is the test's,
// so that what it is told can be seen.
TEST_F(ComesBackTest, TheJukeboxsNewStartTellsTheModuleOfItsGoneWindowToLookAtOnce) {
  Configure(L"");
  OldModuleOfAGoneHost old;
  ASSERT_TRUE(old.Runs());
  host_.emplace(ReferenceHost::Options{L"0", true});  // the new window, in Module.ini
  StartTastwerk(L"/Mod");
  EXPECT_TRUE(PollUntil([&] { return old.Looks() != 0; }, 30s)) << "the old module was not told to look";

  // It looks, finds its jukebox gone, and ends: the new start takes over.
  old.End();
  const std::vector<std::string> records = host_->WaitForRecords(1);
  ASSERT_EQ(records.size(), 1u) << "the new module never registered";
  EXPECT_EQ(records[0].substr(records[0].find('|')), "|Register");
}

TEST_F(ComesBackTest, AWinLircTheModuleStartedThatIsKilledIsStartedAgainAndThePressesComeBack) {
  KeyMap keys;
  keys[FunctionIndex(L"Lauter")] = L"VOL_UP";
  Configure(InstallWinLirc(), keys);
  TurnOnLog();
  const std::wstring started = StartLog();
  // Each start of WinLIRC sends one press once Tastwerk is connected.
  EveryStartRuns("wait-clients 1\n" + std::string(kVolUp) + "\n");
  host_.emplace(ReferenceHost::Options{L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host_->WaitForRecords(2).size(), 2u) << "Register and the first press" << LogsSay();

  // Past its first 5 s WinLIRC has come up, so its end is a crash, not a
  // start that failed: that is a matter of time, so time passes here. The
  // program counts them from its start of WinLIRC, which the system's
  // record of when the process began comes closest to; a second more
  // covers the rest of that start on a loaded machine.
  const std::optional<double> upFor = MillisecondsSinceItBegan(L"winlirc.exe");
  ASSERT_TRUE(upFor) << "no WinLIRC to kill";
  if (*upFor < 6000) ::Sleep(static_cast<DWORD>(6000 - *upFor));
  KillProcess(processes_, L"winlirc.exe");  // as a crash: exit code 1
  const std::vector<std::string> records = host_->WaitForRecords(3);
  ASSERT_EQ(records.size(), 3u) << "no press after WinLIRC was killed" << LogsSay();
  EXPECT_EQ(records[2], Frame(records, "CtrlLauter"));
  EXPECT_EQ(LinesOf(started), 2u) << "started again once";
  const std::vector<std::string> log = testing::ReadLines(LogFile());
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("abgest\xC3\xBCrzt (Exit-Code 0x00000001)") != std::string::npos;
  })) << "the log names the exit code";
}

struct EndCase {
  const char* how;
  std::string script;
  std::wstring_view status;
  std::size_t starts;
};

TEST_F(ComesBackTest, AWinLircEndedByItsUserOrAtItsStartSaysSoAndIsNeverStartedInALoop) {
  // Long enough to have come up: past the time within which an end counts
  // as one at its start.
  const std::string cameUp = "sleep " + std::to_string((timing::kEndedAtItsStartWithin + 1s).count()) + "\n";
  const std::size_t everyStart = timing::kWinLircStartsPerWindow;
  const EndCase cases[] = {
      {"ended by its user, with exit code 0", cameUp + "exit 0\n", german::status::kEndedByUser, 1},
      {"ends at every start", "exit 3\n", german::status::kEndedAtItsStart, everyStart},
      // 259 is also the code the system gives for a process still running.
      {"crashes with exit code 259 each time it came up", cameUp + "exit 259\n", german::status::kCrashedTooOften,
       everyStart},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.how);
    Configure(InstallWinLirc());
    const std::wstring started = StartLog();
    ::DeleteFileW(started.c_str());
    EveryStartRuns(c.script);
    const HWND settings = StartSettingsWindow();
    ASSERT_TRUE(settings);
    // Five starts that each run for seconds take a while on a loaded machine.
    EXPECT_TRUE(PollUntil([&] { return ControlText(settings, control_id::kWinLircStatus) == c.status; }, 120s))
        << Narrow(ControlText(settings, control_id::kWinLircStatus));
    ASSERT_TRUE(PollUntil([&] { return LinesOf(started) == c.starts; }, 120s)) << LinesOf(started) << " starts";
    // Three more restart delays show there are no more.
    EXPECT_FALSE(PollUntil([&] { return LinesOf(started) > c.starts; }, 3 * timing::kWinLircRestartDelay))
        << LinesOf(started) << " starts";
    EXPECT_EQ(ControlText(settings, control_id::kWinLircStatus), c.status);
    tastwerk_.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

TEST_F(ComesBackTest, AUsersSecondStartSaysHowTheModuleStands) {
  KeyMap keys;
  keys[FunctionIndex(L"Lauter")] = L"VOL_UP";
  // WinLIRC running before the module, as the user started it: the module
  // finds it and leaves it to the user.
  Configure(server_, keys);
  host_.emplace(ReferenceHost::Options{L"0", true});
  winlirc_ = StartServer();
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
  ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));
  ASSERT_TRUE(winlirc_->WriteLine(kVolUp));
  ASSERT_EQ(host_->WaitForRecords(2).size(), 2u);

  const std::wstring connected = BoxOfASecondStart();
  const std::size_t last = connected.find(L"\n\nWinLIRC: verbunden\nLetzte Taste: VOL_UP um ");
  EXPECT_NE(last, std::wstring::npos) << Narrow(connected);
  EXPECT_NE(connected.find(L" \u2013 gesendet: \u201eLauter\u201c", last), std::wstring::npos)
      << "in the window's words: " << Narrow(connected);

  ASSERT_TRUE(winlirc_->WriteLine("exit 0"));
  ASSERT_EQ(winlirc_->WaitForExit(30s), 0u);
  std::wstring gone;
  EXPECT_TRUE(PollUntil(
      [&] {
        gone = BoxOfASecondStart();
        return gone.find(L"\n\nWinLIRC: keine Verbindung (l\u00e4uft es?)\n") != std::wstring::npos;
      },
      30s))
      << Narrow(gone);
  EXPECT_TRUE(tastwerk_->IsRunning());
  EXPECT_EQ(host_->Records().size(), 2u) << "a second start sends nothing";
}

struct NothingSentCase {
  const char* how;
  const char* press;  // what the stand-in sends
  std::wstring button;
  std::wstring outcome;  // as the box says it
};

// A press that sent nothing is the last press too: the box names it and
// says why nothing went to the jukebox.
TEST_F(ComesBackTest, AUsersSecondStartSaysWhyTheLastPressSentNothing) {
  KeyMap keys;
  keys[FunctionIndex(L"Lauter")] = L"VOL_UP";
  StartConnectedModule(keys);
  ASSERT_FALSE(HasFatalFailure());
  const NothingSentCase cases[] = {
      {"a button no function has", "send 0000000000000009 00 MUTE demo\\n",
       L"MUTE", std::wstring(german::box::kNothingSentUnassigned)},
      {"a repeat of a digit, which acts on its first event only", "send 0000000000000002 01 5 demo\\n",
       L"5", std::wstring(german::box::kNothingSentRepeat)},
  };
  for (const NothingSentCase& c : cases) {
    ASSERT_TRUE(winlirc_->WriteLine(c.press)) << c.how;
    std::wstring box;
    EXPECT_TRUE(PollUntil(
        [&] {
          box = BoxOfASecondStart();
          const size_t line = box.find(L"\nLetzte Taste: " + c.button + L" um ");
          return line != std::wstring::npos && box.find(L" \u2013 " + c.outcome, line) != std::wstring::npos;
        },
        30s))
        << c.how << ": " << Narrow(box);
  }
  EXPECT_EQ(host_->Records().size(), 1u) << "only Register";
}

// The line "WinLIRC: ..." as a user reads it: in the settings window, or
// in the box of a second start while the module runs.
struct DropCase {
  const char* where;
  bool module;
};

TEST_F(ComesBackTest, AConnectionThatEndsWhileTheWinLircWeStartedRunsIsNoStartInTheWindowNorInTheBox) {
  for (const DropCase& c : {DropCase{"the settings window", false}, DropCase{"the box of a second start", true}}) {
    SCOPED_TRACE(c.where);
    // Tastwerk starts its WinLIRC, which listens elsewhere; what it
    // connects to is a server the test ends and starts again, while that
    // WinLIRC runs on.
    Configure(InstallWinLirc());
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18762");
    HWND settings = nullptr;
    if (c.module) {
      host_.emplace(ReferenceHost::Options{L"0", true});
      StartTastwerk(L"/Mod");
      ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
    } else {
      settings = StartSettingsWindow();
      ASSERT_TRUE(settings);
    }
    ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
    const auto line = [&] {
      if (!c.module) return ControlText(settings, control_id::kWinLircStatus);
      const std::wstring box = BoxOfASecondStart();
      const std::size_t at = box.find(L"\n\nWinLIRC: ");
      return at == std::wstring::npos ? box : box.substr(at + 2, box.find(L'\n', at + 2) - at - 2);
    };
    std::vector<std::wstring> seen;
    const auto until = [&](std::wstring_view wanted) {
      return PollUntil(
          [&] {
            seen.push_back(line());
            return seen.back() == wanted;
          },
          60s);
    };

    winlirc_ = StartServer();
    ASSERT_TRUE(until(german::status::kConnected)) << Narrow(seen.back());
    winlirc_.reset();  // the server goes; the WinLIRC we started still runs
    seen.clear();
    // The first line after the end, then every one until it is back.
    EXPECT_TRUE(PollUntil(
        [&] {
          seen.push_back(line());
          return seen.back() != german::status::kConnected;
        },
        60s));
    EXPECT_EQ(seen.back(), german::status::kNoConnection) << "said at once";
    ASSERT_TRUE(WinLircRuns());
    winlirc_ = StartServer();
    EXPECT_TRUE(until(german::status::kConnected)) << Narrow(seen.back());
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::wstring& said) {
                              return said != german::status::kConnected && said != german::status::kNoConnection;
                            }),
              0)
        << "only \"verbunden\" and \"keine Verbindung\" on the way back";
    winlirc_.reset();
    tastwerk_.reset();
    host_.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

}  // namespace
}  // namespace tastwerk
