// The running module's own settings window, shown when a user starts
// Tastwerk beside it and answers Ja: buttons are assigned while the jukebox
// plays, and the remote steers the jukebox again once the window is closed.
#include "module_fixture_win.h"

#include "texts/german.h"
#include "ui/control_ids.h"
#include "window_driver_win.h"

#include <algorithm>

namespace tastwerk {
namespace {

constexpr char kVolUp[] = "send 0000000000000001 00 VOL_UP demo\\n";
constexpr char kVolDown[] = "send 0000000000000004 00 VOL_DOWN demo\\n";
constexpr int kLeiser = 13;  // the function button of "Leiser"

class ModuleWindowTest : public ModuleFixture {
 protected:
  // Whether a line of the module's log holds these words.
  bool LogSays(std::string_view words) {
    const std::vector<std::string> log = testing::ReadLines(LogFile());
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(words) != std::string::npos; });
  }
  // The module runs with VOL_UP on "Lauter", and a press acts.
  void StartModuleThatActs() {
    KeyMap keys;
    keys[12] = L"VOL_UP";
    StartConnectedModule(keys);
    if (HasFatalFailure()) return;
    window_ = WaitForWindow();
    ASSERT_TRUE(window_);
    ASSERT_TRUE(winlirc_->WriteLine(kVolUp));
    ASSERT_EQ(host_->WaitForRecords(2).size(), 2u) << "a press acts";
    EXPECT_EQ(host_->Records()[1], Frame(host_->Records(), "CtrlLauter"));
    settingsBefore_ = testing::ReadWholeFile(SettingsFile());
  }

  // A user's start: the box it shows, answered `answer`; true once that
  // copy has ended.
  void AnswerAUsersStart(int answer) {
    std::optional<ChildProcess> second =
        ChildProcess::Start(L"\"" + testing::PathFromEnvironment(L"TASTWERK_EXE") + L"\"");
    ASSERT_TRUE(second);
    const HWND box = WaitForMessageBoxOrEnd(*second);
    ASSERT_TRUE(box) << "a user's start beside the module asks";
    const std::wstring text = MessageBoxText(box);
    EXPECT_TRUE(text.starts_with(L"Tastwerk l\u00e4uft bereits als Modul von Klangbolt 6.\n\nWinLIRC: "))
        << Narrow(text);
    EXPECT_TRUE(text.ends_with(german::box::kAssignNow)) << Narrow(text);
    EXPECT_EQ(text.find(L"beenden Sie Klangbolt 6"), std::wstring::npos) << "no longer needed";
    EXPECT_TRUE(::GetDlgItem(box, IDYES));
    EXPECT_TRUE(::GetDlgItem(box, IDNO));
    EXPECT_FALSE(::GetDlgItem(box, IDOK));
    testing::Click(::GetDlgItem(box, answer));
    EXPECT_EQ(second->WaitForExit(60s), 0u);
  }

  // Ja: the module shows its window, and still one tastwerk.exe runs.
  void ShowTheModulesWindow() {
    AnswerAUsersStart(IDYES);
    ASSERT_TRUE(PollUntil([&] { return ::IsWindowVisible(window_) != FALSE; }, 30s)) << "the module's window shows";
    EXPECT_EQ(TastwerksRunning(), 1u);
    EXPECT_TRUE(PollUntil([&] { return ::GetForegroundWindow() == window_; }, 30s)) << "and comes to the front";
    EXPECT_EQ(ControlText(window_, control_id::kFunctionButton + 12), L"VOL_UP") << "filled from what is in force";
    const std::wstring status = ControlText(window_, control_id::kWinLircStatus);
    EXPECT_EQ(status, std::wstring(german::status::kConnected) + std::wstring(german::status::kRemoteNotSteering));
  }

  // A press while the window is shown: its name shows, the host gets
  // nothing. The name shown means the press was decided.
  void PressShowsOnly(const char* press, const wchar_t* name) {
    const std::size_t records = host_->Records().size();
    ASSERT_TRUE(winlirc_->WriteLine(press));
    EXPECT_TRUE(PollUntil([&] { return ControlText(window_, control_id::kReceivedKey) == name; }, 30s))
        << Narrow(name) << " is shown";
    EXPECT_EQ(host_->Records().size(), records) << "nothing reaches the host";
  }

  void AssignReceivedTo(int function, const wchar_t* name) {
    testing::Click(::GetDlgItem(window_, control_id::kFunctionButton + function));
    ASSERT_TRUE(
        PollUntil([&] { return ControlText(window_, control_id::kFunctionButton + function) == name; }, 30s));
  }

  // The very next text the host gets after `press`.
  std::string NextTextFor(const char* press) {
    const std::size_t records = host_->Records().size();
    if (!winlirc_->WriteLine(press)) return "not pressed";
    const std::vector<std::string> now = host_->WaitForRecords(records + 1);
    return now.size() > records ? now[records] : "nothing";
  }

  std::size_t TastwerksRunning() {
    const std::vector<ProcessEntry> list = processes_.ListProcesses();
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [&](const ProcessEntry& entry) {
      return processes_.SameFileName(GetFileName(entry.exeName), L"tastwerk.exe");
    }));
  }
  std::size_t Registers() {
    const std::vector<std::string> records = host_->Records();
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [](const std::string& record) {
      return record.ends_with("|Register");
    }));
  }

  HWND window_ = nullptr;
  std::optional<std::string> settingsBefore_;
};

TEST_F(ModuleWindowTest, AnsweredJaTheModuleShowsItsWindowAndASaveThereActsAtTheVeryNextPress) {
  TurnOnLog();
  StartModuleThatActs();
  ASSERT_FALSE(HasFatalFailure());
  ShowTheModulesWindow();
  ASSERT_FALSE(HasFatalFailure());

  PressShowsOnly(kVolUp, L"VOL_UP");
  PressShowsOnly(kVolDown, L"VOL_DOWN");
  AssignReceivedTo(kLeiser, L"VOL_DOWN");

  testing::Click(::GetDlgItem(window_, control_id::kSave));
  const HWND question = testing::WaitForDialog(tastwerk_->id());
  ASSERT_TRUE(question);
  EXPECT_EQ(MessageBoxText(question), german::box::kSavedCloseWindow);
  EXPECT_EQ(WindowText(question), german::box::kSavedTitle);
  EXPECT_NE(testing::ReadWholeFile(SettingsFile()).value_or("").find("Leiser=VOL_DOWN\r\n"), std::string::npos)
      << "the file holds the new assignment";
  testing::Click(::GetDlgItem(question, IDYES));
  EXPECT_TRUE(PollUntil([&] { return !::IsWindowVisible(window_); }, 30s)) << "Ja hides the window";

  EXPECT_EQ(NextTextFor(kVolDown), Frame(host_->Records(), "CtrlLeiser"));
  EXPECT_EQ(NextTextFor(kVolUp), Frame(host_->Records(), "CtrlLauter"));
  EXPECT_EQ(Registers(), 1u);
  EXPECT_EQ(TextsReceived(host_->Records()).size(), 4u) << "Register, a press before, two after";
  EXPECT_TRUE(tastwerk_->IsRunning());

  EXPECT_TRUE(LogSays("Fenster des Moduls angezeigt"));
  EXPECT_TRUE(LogSays("nicht gesendet: das Fenster des Moduls ist offen"));
  EXPECT_TRUE(LogSays("Im Fenster des Moduls gespeichert: Leiser \"\" -> \"VOL_DOWN\""));
  EXPECT_TRUE(LogSays("Fenster des Moduls geschlossen"));
}

// Closed with the close box, Esc or Alt+F4 without saving: the window
// hides, what was changed in it is dropped, the old assignments act.
TEST_F(ModuleWindowTest, ClosedWithoutSavingTheOldAssignmentsActAndTheFileIsUnchanged) {
  StartModuleThatActs();
  ASSERT_FALSE(HasFatalFailure());
  ShowTheModulesWindow();
  ASSERT_FALSE(HasFatalFailure());
  PressShowsOnly(kVolDown, L"VOL_DOWN");
  AssignReceivedTo(kLeiser, L"VOL_DOWN");

  ::PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
  EXPECT_TRUE(PollUntil([&] { return !::IsWindowVisible(window_); }, 30s));
  // VOL_DOWN sends nothing, so the very next text is VOL_UP's.
  ASSERT_TRUE(winlirc_->WriteLine(kVolDown));
  EXPECT_EQ(NextTextFor(kVolUp), Frame(host_->Records(), "CtrlLauter"));
  EXPECT_EQ(testing::ReadWholeFile(SettingsFile()), settingsBefore_);
  EXPECT_TRUE(tastwerk_->IsRunning());

  // Shown again, it starts from the assignments in force.
  ShowTheModulesWindow();
  EXPECT_EQ(ControlText(window_, control_id::kFunctionButton + kLeiser), L"");
  EXPECT_EQ(ControlText(window_, control_id::kReceivedKey), L"");
  EXPECT_EQ(Registers(), 1u);
}

// Another user start while the window is shown brings it forward rather
// than asking again; the jukebox's own second "/Mod" ends at once.
TEST_F(ModuleWindowTest, WhileShownAUsersStartBringsItForwardAndAModStartEndsAtOnce) {
  StartModuleThatActs();
  ASSERT_FALSE(HasFatalFailure());
  ShowTheModulesWindow();
  ASSERT_FALSE(HasFatalFailure());
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  for (const wchar_t* arguments : {L"", L"/Mod"}) {
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\" " + arguments);
    ASSERT_TRUE(second);
    EXPECT_FALSE(WaitForMessageBoxOrEnd(*second)) << Narrow(arguments) << ": no box";
    EXPECT_EQ(second->WaitForExit(60s), 0u);
  }
  EXPECT_TRUE(::IsWindowVisible(window_));
  EXPECT_EQ(::GetForegroundWindow(), window_);
  EXPECT_EQ(Registers(), 1u);
  EXPECT_EQ(TastwerksRunning(), 1u);
}

// "AppClose" while the window is shown ends the module as always: WinLIRC
// that it started is closed, and nothing is saved.
TEST_F(ModuleWindowTest, AppCloseWhileShownEndsTheModuleClosesItsWinLircAndSavesNothing) {
  KeyMap keys;
  keys[12] = L"VOL_UP";
  Configure(InstallWinLirc(), keys);
  TurnOnLog();
  host_.emplace(ReferenceHost::Options{L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
  ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
  window_ = WaitForWindow();
  ASSERT_TRUE(window_);
  const std::optional<std::string> before = testing::ReadWholeFile(SettingsFile());
  AnswerAUsersStart(IDYES);
  ASSERT_TRUE(PollUntil([&] { return ::IsWindowVisible(window_) != FALSE; }, 30s));
  testing::Click(::GetDlgItem(window_, control_id::kFunctionButton + 12));  // unassigns "Lauter"
  ASSERT_TRUE(PollUntil([&] { return ControlText(window_, control_id::kFunctionButton + 12).empty(); }, 30s));

  ASSERT_TRUE(host_->Say("AppClose"));
  EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  EXPECT_FALSE(WinLircRuns()) << "closed by Tastwerk, which had started it";
  EXPECT_EQ(testing::ReadWholeFile(SettingsFile()), before);
  EXPECT_EQ(host_->Records().size(), 1u);
  EXPECT_TRUE(LogSays("Was darin seit dem letzten Speichern"));
}

TEST_F(ModuleWindowTest, TheHostWindowGoneWhileShownEndsTheModuleAtTheNextLook) {
  StartModuleThatActs();
  ASSERT_FALSE(HasFatalFailure());
  ShowTheModulesWindow();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(host_->Quit());
  const double gone = testing::NowMs();
  EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  EXPECT_LT((testing::NowMs() - gone) / 1000, kEndsAfterHostGoneSeconds) << "after the host's window was gone";
}

TEST_F(ModuleWindowTest, AnsweredNeinNothingChanges) {
  StartModuleThatActs();
  ASSERT_FALSE(HasFatalFailure());
  AnswerAUsersStart(IDNO);
  EXPECT_FALSE(::IsWindowVisible(window_));
  EXPECT_EQ(NextTextFor(kVolUp), Frame(host_->Records(), "CtrlLauter")) << "the remote steers the jukebox";
  EXPECT_FALSE(::IsWindowVisible(window_));
  EXPECT_EQ(Registers(), 1u);
  EXPECT_EQ(testing::ReadWholeFile(SettingsFile()), settingsBefore_);
  EXPECT_TRUE(tastwerk_->IsRunning());
}

}  // namespace
}  // namespace tastwerk
