// The remote comes back by itself in the sequences a user lives: the jukebox
// started while the settings window is open, the jukebox restarted at once,
// a WinLIRC that crashes or dies at its start; and a user's second start
// says how the module stands.
#include "module_fixture_win.h"

#include "remote/functions.h"
#include "texts/german.h"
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
  const EndCase cases[] = {
      {"ended by its user, with exit code 0", "sleep 6000\nexit 0\n", german::status::kEndedByUser, 1},
      {"ends at every start", "exit 3\n", german::status::kEndedAtItsStart, 5},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.how);
    Configure(InstallWinLirc());
    const std::wstring started = StartLog();
    ::DeleteFileW(started.c_str());
    EveryStartRuns(c.script);
    const HWND settings = StartSettingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(PollUntil([&] { return ControlText(settings, control_id::kWinLircStatus) == c.status; }, 60s))
        << Narrow(ControlText(settings, control_id::kWinLircStatus));
    ASSERT_TRUE(PollUntil([&] { return LinesOf(started) == c.starts; }, 60s)) << LinesOf(started) << " starts";
    // Restarts come a second apart: three more seconds show there are no more.
    EXPECT_FALSE(PollUntil([&] { return LinesOf(started) > c.starts; }, 3s)) << LinesOf(started) << " starts";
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
  EXPECT_NE(connected.find(L"\n\nWinLIRC: verbunden\nLetzte Taste: VOL_UP \u2192 CtrlLauter um "), std::wstring::npos)
      << Narrow(connected);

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

}  // namespace
}  // namespace tastwerk
