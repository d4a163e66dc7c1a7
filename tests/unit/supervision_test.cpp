#include "winlirc/supervision.h"
#include "util/file_path.h"

#include "fake_processes.h"

#include <gtest/gtest.h>

#include <optional>

namespace tastwerk {
namespace {

struct MatchCase {
  std::wstring_view exeName;
  std::wstring_view searched;
  bool matches;
};

TEST(IsProcessRunning, FindsTheWholeFileNameAsTheSystemComparesIt) {
  const MatchCase cases[] = {
      {L"winlirc.exe", L"winlirc.exe", true},
      {L"WinLIRC.EXE", L"winlirc.exe", true},
      {L"C:\\Programme\\WinLIRC\\winlirc.exe", L"winlirc.exe", true},  // some systems report a full path
      {L"mywinlirc.exe", L"winlirc.exe", false},  // only contains the name: not ours to touch
      {L"winlirc.exe.old", L"winlirc.exe", false},
      {L"winlirc", L"winlirc.exe", false},
      {L"C:\\WinLIRC\\", L"winlirc.exe", false},
      {L"winlirc.exe", L"", false},  // no WinLIRC chosen matches nothing
      {L"", L"", false},
  };
  for (const MatchCase& c : cases) {
    FakeProcesses system;
    system.processes = {{7, std::wstring(c.exeName)}};
    EXPECT_EQ(IsProcessRunning(system, c.searched), c.matches)
        << '"' << c.exeName.data() << "\" for \"" << c.searched.data() << '"';
  }
}

TEST(KillProcess, TerminatesOnlyTheFirstProcessOfExactlyThatName) {
  FakeProcesses system;
  system.processes = {{10, L"mywinlirc.exe"}, {11, L"WINLIRC.EXE"}, {12, L"winlirc.exe"}};
  KillProcess(system, L"winlirc.exe");
  EXPECT_EQ(system.terminated, std::vector<std::uint32_t>{11});
  KillProcess(system, L"");
  EXPECT_EQ(system.terminated.size(), 1u) << "an empty name terminates nothing";
}

TEST(CloseApp, ReturnsAtOnceWhenNothingRuns) {
  FakeProcesses system;
  system.processes = {{10, L"mywinlirc.exe"}};
  for (std::wstring_view name : {L"winlirc.exe", L""}) {
    EXPECT_TRUE(CloseApp(system, name));
  }
  EXPECT_TRUE(system.terminated.empty());
  EXPECT_EQ(system.pumps, 0);
  EXPECT_EQ(system.waits, 0);
}

TEST(CloseApp, SeesTheProcessGoAtTheNextLook) {
  FakeProcesses system;
  system.processes = {{5, L"winlirc.exe"}};
  system.endsAfterWaits = 1;
  EXPECT_TRUE(CloseApp(system, L"winlirc.exe"));
  EXPECT_EQ(system.terminated, std::vector<std::uint32_t>{5});
  EXPECT_EQ(system.waits, 1);
  EXPECT_EQ(system.pumps, 1);
}

TEST(CloseApp, GivesUpAfterItsCloseLooksHavingAskedOnce) {
  FakeProcesses system;
  system.processes = {{5, L"winlirc.exe"}};
  system.processesIgnoreTermination = true;
  EXPECT_FALSE(CloseApp(system, L"winlirc.exe"));
  EXPECT_EQ(system.terminated, std::vector<std::uint32_t>{5});
  EXPECT_EQ(system.waits, timing::kCloseLooks);
  EXPECT_EQ(system.pumps, timing::kCloseLooks);
  // A look at each attempt, plus the one KillProcess makes: none after the last wait.
  EXPECT_EQ(system.looks, timing::kCloseLooks + 1);
}

struct StartCase {
  const char* behaviour;
  std::vector<ProcessEntry> running;
  std::vector<std::wstring> files;
  std::wstring path;
  bool wasRunningBefore;
  std::optional<std::wstring> refusal;  // what the system says if asked to start it
  bool expectAsked;                     // whether the system was asked to start it
  bool expectWasRunning;
  WinLircStart expectOutcome;
};

TEST(StartWinLIRC, StartsItOnlyWhenNotRunningAndRemembersWhenItWas) {
  const std::wstring exe = L"C:\\Program Files\\WinLIRC\\winlirc.exe";
  const std::wstring noProgram = L"Ung\u00fcltige Anwendung (Fehler 193)";
  const StartCase cases[] = {
      {"starts a stopped WinLIRC", {}, {exe}, exe, false, {}, true, false, WinLircStart::kStarted},
      {"leaves a running one", {{3, L"WinLIRC.exe"}}, {exe}, exe, false, {}, false, true,
       WinLircStart::kAlreadyRunning},
      {"a look-alike is not WinLIRC", {{3, L"mywinlirc.exe"}}, {exe}, exe, false, {}, true, false,
       WinLircStart::kStarted},
      {"missing file starts nothing", {}, {}, exe, false, {}, false, false, WinLircStart::kNotFound},
      {"a folder is no program", {}, {}, L"C:\\WinLIRC\\", false, {}, false, false, WinLircStart::kNotFound},
      {"no path starts nothing and finds nothing", {{3, L"winlirc.exe"}}, {}, L"", false, {}, false, false,
       WinLircStart::kNotFound},
      {"never forgets that it was running", {}, {exe}, exe, true, {}, true, true, WinLircStart::kStarted},
      {"a start the system refuses is no start", {}, {exe}, exe, false, noProgram, true, false,
       WinLircStart::kRefused},
      {"a refusal does not forget that it was running", {}, {exe}, exe, true, noProgram, true, true,
       WinLircStart::kRefused},
      {"a running one is not started, so nothing refuses", {{3, L"winlirc.exe"}}, {exe}, exe, false, noProgram,
       false, true, WinLircStart::kAlreadyRunning},
  };
  for (const StartCase& c : cases) {
    FakeProcesses system;
    system.processes = c.running;
    system.files = c.files;
    system.refusal = c.refusal;
    bool wasRunning = c.wasRunningBefore;
    const WinLircStartResult result = StartWinLIRC(system, c.path, wasRunning);
    EXPECT_EQ(result.outcome, c.expectOutcome) << c.behaviour;
    // The log names the system's reason for a refusal, and nothing else.
    EXPECT_EQ(result.refusal, c.expectOutcome == WinLircStart::kRefused ? noProgram : L"") << c.behaviour;
    EXPECT_EQ(system.started, c.expectAsked ? std::vector<std::wstring>{c.path} : std::vector<std::wstring>{})
        << c.behaviour;
    EXPECT_EQ(system.pumps, c.expectOutcome == WinLircStart::kStarted ? 1 : 0) << c.behaviour;
    EXPECT_EQ(wasRunning, c.expectWasRunning) << c.behaviour;
    EXPECT_TRUE(system.terminated.empty());
    // Listing the processes takes milliseconds at every start; without a
    // program file name there is nothing to look for.
    EXPECT_EQ(system.looks, GetFileName(c.path).empty() ? 0 : 1) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
