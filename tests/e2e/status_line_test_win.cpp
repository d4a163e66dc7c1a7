// The settings window's status line with the real program: what it says
// about WinLIRC, and that it follows WinLIRC going away and coming back.
#include "module_fixture_win.h"

namespace tastwerk {
namespace {

class StatusLineTest : public ModuleFixture {
 protected:
  static std::wstring Status(HWND window) { return ControlText(window, control_id::kWinLircStatus); }
  // Waits until the line says `text`; on failure, says what it said.
  ::testing::AssertionResult Says(HWND window, const std::wstring& text) {
    if (PollUntil([&] { return Status(window) == text; }, 30s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "it says \"" << Narrow(Status(window)) << "\"";
  }
  void CloseSettings(HWND window) {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  }
};

struct ChoiceCase {
  const char* behaviour;
  std::wstring path;
  std::wstring expected;
};

TEST_F(StatusLineTest, SaysWhenNoProgramIsChosenOrTheChosenOneIsMissingOrCannotBeStarted) {
  const ChoiceCase cases[] = {
      {"nothing chosen", L"", L"WinLIRC: nicht gew\u00e4hlt, nicht verbunden"},
      {"chosen, but not there", folder_.File(L"gone\\winlirc.exe"), L"WinLIRC: Programm nicht gefunden"},
      // Never "wird gestartet", which would stand there for seconds.
      {"chosen, but no program", InstallNoProgram(), L"WinLIRC: kann nicht gestartet werden"},
  };
  for (const ChoiceCase& c : cases) {
    Configure(c.path);
    StartTastwerk(L"");
    const HWND window = WaitForWindow();
    ASSERT_NE(window, nullptr) << c.behaviour;
    EXPECT_TRUE(Says(window, c.expected)) << c.behaviour;
    CloseSettings(window);
  }
}

// A WinLIRC the user started before Tastwerk is theirs: when it goes,
// Tastwerk says so and waits for it, and never starts it itself. (One that
// Tastwerk started is started again after a crash: comes_back_test_win.cpp.)
TEST_F(StatusLineTest, FollowsAWinLircOfTheUsersThatGoesAwayAndComesBack) {
  const std::wstring winlirc = InstallWinLirc();
  Configure(winlirc);
  std::optional<ChildProcess> before = StartWinLircBefore(winlirc);
  ASSERT_TRUE(before);
  StartTastwerk(L"");
  const HWND window = WaitForWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Says(window, L"WinLIRC: verbunden"));

  while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  EXPECT_TRUE(Says(window, L"WinLIRC: keine Verbindung (l\u00e4uft es?)"));
  EXPECT_FALSE(PollUntil([&] { return WinLircRuns(); }, 3s)) << "the user's WinLIRC is never started by us";

  std::optional<ChildProcess> again = ChildProcess::Start(L"\"" + winlirc + L"\"");
  ASSERT_TRUE(again);
  EXPECT_TRUE(Says(window, L"WinLIRC: verbunden")) << "reconnected by itself";
  CloseSettings(window);
}

}  // namespace
}  // namespace tastwerk
