// WinLIRC's supervision with real processes: copies of the WinLIRC-protocol
// server stand in for WinLIRC and for programs that merely look like it.
#include "util/file_path.h"
#include "winlirc/process_system_win.h"
#include "winlirc/supervision.h"

#include "child_process_win.h"
#include "narrow.h"
#include "test_files_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace tastwerk {
namespace {

using namespace std::chrono_literals;
using testing::PollUntil;
using testing::ReadLines;

// WinLIRC under names whose letters have a case outside ASCII and Latin-1.
constexpr wchar_t kGreekName[] = L"\u0391\u0392\u0393.exe";     // "ΑΒΓ.exe"
// Stored in small letters while the Greek name is stored in capitals, so a search in the opposite
// case has to fold letters in both directions.
constexpr wchar_t kCyrillicName[] = L"\u0436\u0443\u043a.exe";  // "жук.exe"

// Each test copies the server under the names it needs into its own temporary folder and runs
// those copies as real processes. The copies inherit this process's environment, which tells them
// where to log their start, so the number of lines in the log shows how often WinLIRC was started.
class SupervisionTest : public ::testing::Test {
 protected:
  // The variables have to be set before a test starts anything, because a child gets its copy of
  // the environment when it is created.
  void SetUp() override {
    server_ = testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER");
    ASSERT_FALSE(server_.empty());
    startLog_ = folder_.File(L"started.txt");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", startLog_.c_str());
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18764");
  }
  // Runs before folder_ is destroyed, which matters because Windows does not delete the program
  // file of a running process. The inner loop repeats until no process of the name is found, as a
  // test may have started several. A test that installs a new file name must add it to this list,
  // or its process outlives the test.
  void TearDown() override {
    // End every process of the names this test made, all of them ours.
    for (const wchar_t* name : {L"winlirc.exe", L"Tast.exe", L"mywinlirc.exe", kGreekName, kCyrillicName}) {
      while (IsProcessRunning(system_, name)) KillProcess(system_, name);
    }
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
  }

  // Creates one level of folder at most, and an existing folder does no harm because the result of
  // that call is ignored. A failed copy is reported with EXPECT, since ASSERT cannot be used in a
  // function that returns a value.
  std::wstring Install(const std::wstring& relativePath) {
    const std::wstring path = folder_.File(relativePath);
    ::CreateDirectoryW(GetFolder(path).c_str(), nullptr);
    EXPECT_TRUE(::CopyFileW(server_.c_str(), path.c_str(), FALSE)) << "copy to " << path;
    return path;
  }

  testing::TempFolder folder_;
  std::wstring server_;
  std::wstring startLog_;
  Win32ProcessSystem system_;
};


TEST_F(SupervisionTest, StartsWinLircFromAPathWithBlanksMinimizedInItsFolderAndNeverADecoy) {
  const std::wstring exe = Install(L"Tast Werk\\winlirc.exe");
  Install(L"Tast.exe");  // what an unquoted command line would run instead
  bool wasRunning = false;
  StartWinLIRC(system_, exe, wasRunning);
  EXPECT_FALSE(wasRunning);

  ASSERT_TRUE(PollUntil([&] { return IsProcessRunning(system_, L"WINLIRC.EXE"); }, 30s));
  // The process can be found before it has written its line, so the log needs a wait of its own.
  ASSERT_TRUE(PollUntil([&] { return !ReadLines(startLog_).empty(); }, 30s));
  const std::vector<std::string> started = ReadLines(startLog_);
  ASSERT_EQ(started.size(), 1u);
  // The quotes around the path in the logged command line are what keeps "Tast Werk" from being
  // split at its blank.
  EXPECT_EQ(started[0], "show=" + std::to_string(SW_SHOWMINIMIZED) + " folder=" + Narrow(folder_.File(L"Tast Werk")) +
                            " command=\"" + Narrow(exe) + "\"\r");
  EXPECT_FALSE(IsProcessRunning(system_, L"Tast.exe"));

  // Found running now: not started twice, and remembered as running before.
  StartWinLIRC(system_, exe, wasRunning);
  EXPECT_TRUE(wasRunning);
  ::Sleep(500);
  // That something does not happen cannot be polled for, so the pause gives a second copy time to
  // write its line before the log is counted.
  EXPECT_EQ(ReadLines(startLog_).size(), 1u);
}

TEST_F(SupervisionTest, StartsWinLircAtADriveRootInThatRootNotInTheDrivesCurrentFolder) {
  // Drive T: is a folder of the build tree, mapped for this test in the
  // session's throwaway prefix (see root_drive.sh).
  const std::wstring root = testing::PathFromEnvironment(L"TASTWERK_ROOT_DRIVE_FOLDER");
  // The server is copied by the folder's real path and then looked for through T:, so a drive T:
  // that leads elsewhere skips the test.
  const bool mapped = !root.empty() && ::CopyFileW(server_.c_str(), (root + L"\\winlirc.exe").c_str(), FALSE) &&
                      system_.FileExists(L"T:\\winlirc.exe");
  if (!mapped) GTEST_SKIP() << "drive T: is not mapped to the build tree's folder";
  // With our own current folder in a subfolder of T:, "T:" alone names
  // that subfolder, not the root.
  ::CreateDirectoryW(L"T:\\Sub", nullptr);
  wchar_t previous[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  // The current folder belongs to the whole process. It is set back before the result of the poll
  // is asserted, because a failing ASSERT leaves the test at once and later tests would inherit
  // T:\Sub.
  ASSERT_TRUE(::SetCurrentDirectoryW(L"T:\\Sub"));

  bool wasRunning = false;
  StartWinLIRC(system_, L"T:\\winlirc.exe", wasRunning);
  const bool started = PollUntil([&] { return !ReadLines(startLog_).empty(); }, 30s);
  ::SetCurrentDirectoryW(previous);
  ASSERT_TRUE(started);
  const std::vector<std::string> lines = ReadLines(startLog_);
  ASSERT_EQ(lines.size(), 1u);
  // The backslash after the colon is the point: a start in plain "T:" would have logged T:\Sub.
  EXPECT_NE(lines[0].find(" folder=T:\\ command="), std::string::npos) << lines[0];
}

TEST_F(SupervisionTest, AFileThatIsNoProgramIsRefusedWithTheSystemsReason) {
  const std::wstring text = folder_.File(L"winlirc.exe");
  {
    // The unnamed stream is closed at the end of this statement, so the text is on disk and the
    // file is free before the start is tried.
    std::ofstream(std::filesystem::path(text), std::ios::binary) << "WinLIRC is not here.\r\n";
  }
  bool wasRunning = false;
  const WinLircStartResult result = StartWinLIRC(system_, text, wasRunning);
  EXPECT_EQ(result.outcome, WinLircStart::kRefused);
  EXPECT_NE(result.refusal.find(L"(Fehler "), std::wstring::npos) << Narrow(result.refusal);
  // Windows' own message texts can hold %1 as a place for the file name, and it must not reach the
  // user unfilled.
  EXPECT_EQ(result.refusal.find(L"%1"), std::wstring::npos) << Narrow(result.refusal);
  EXPECT_FALSE(wasRunning);

  // The real one, for contrast: started, and nothing to say.
  const WinLircStartResult started = StartWinLIRC(system_, Install(L"WinLIRC\\winlirc.exe"), wasRunning);
  EXPECT_EQ(started.outcome, WinLircStart::kStarted);
  EXPECT_TRUE(started.refusal.empty());
  EXPECT_TRUE(PollUntil([&] { return IsProcessRunning(system_, L"winlirc.exe"); }, 30s));
}

TEST_F(SupervisionTest, FindsAndEndsAWinLircNamedInAnotherScriptWhateverItsCase) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {kGreekName, L"\u03b1\u03b2\u03b3.exe"},     // "αβγ.exe"
      {kCyrillicName, L"\u0416\u0423\u041a.EXE"},  // "ЖУК.EXE"
  };
  for (const auto& [name, searched] : cases) {
    const std::wstring exe = Install(name);
    std::optional<testing::ChildProcess> winlirc = testing::ChildProcess::Start(L"\"" + exe + L"\"");
    ASSERT_TRUE(winlirc);
    ASSERT_TRUE(PollUntil([&] { return IsProcessRunning(system_, name); }, 30s));

    EXPECT_TRUE(IsProcessRunning(system_, searched)) << searched;
    bool wasRunning = false;
    // The path is spelled in the other case too, so wasRunning becomes true only if the running
    // copy is recognised by its folded name.
    StartWinLIRC(system_, folder_.File(searched), wasRunning);
    EXPECT_TRUE(wasRunning) << "a second WinLIRC started, " << searched;
    EXPECT_TRUE(CloseApp(system_, searched)) << searched;
    // Exit code 1 shows that the process was terminated. Waiting for it also means that no copy is
    // left when the next case begins.
    EXPECT_EQ(winlirc->WaitForExit(10s), 1u) << searched;
  }
}

TEST_F(SupervisionTest, CloseAppEndsTheRealWinLircWithExitCodeOne) {
  const std::wstring exe = Install(L"WinLIRC\\winlirc.exe");
  std::optional<testing::ChildProcess> winlirc = testing::ChildProcess::Start(L"\"" + exe + L"\"");
  ASSERT_TRUE(winlirc);
  ASSERT_TRUE(PollUntil([&] { return IsProcessRunning(system_, L"winlirc.exe"); }, 30s));
  EXPECT_TRUE(CloseApp(system_, L"winlirc.exe"));
  EXPECT_EQ(winlirc->WaitForExit(10s), 1u);
  EXPECT_TRUE(CloseApp(system_, L"winlirc.exe")) << "nothing left to close";
}

TEST_F(SupervisionTest, AProgramThatOnlyContainsTheNameIsNeverFoundNorTerminated) {
  const std::wstring decoy = Install(L"mywinlirc.exe");
  // Given a port of its own, 18765, instead of the 18764 set in the environment.
  std::optional<testing::ChildProcess> other =
      testing::ChildProcess::Start(L"\"" + decoy + L"\" --port 18765");
  ASSERT_TRUE(other);
  ASSERT_TRUE(PollUntil([&] { return IsProcessRunning(system_, L"mywinlirc.exe"); }, 30s));

  EXPECT_FALSE(IsProcessRunning(system_, L"winlirc.exe"));
  KillProcess(system_, L"winlirc.exe");
  EXPECT_TRUE(CloseApp(system_, L"winlirc.exe"));
  bool wasRunning = false;
  StartWinLIRC(system_, L"", wasRunning);
  EXPECT_FALSE(wasRunning);
  // Checked last, so that it covers the kill, the close and the start above: the decoy has to
  // survive all of them.
  EXPECT_TRUE(other->IsRunning());
}

// The comparison goes character by character, so "straße.exe" with 10 characters cannot equal
// "STRASSE.EXE" with 11, although German capitals are often written that way.
TEST(Win32ProcessSystem, ComparesFileNamesOrdinallyWithLetterCaseIgnoredInEveryScript) {
  struct NamesCase {
    std::wstring_view a, b;
    bool same;
  };
  const NamesCase cases[] = {
      {L"WinLIRC.EXE", L"winlirc.exe", true},
      {L"\u00c4rger.exe", L"\u00e4rger.exe", true},                    // "Ärger", "ärger"
      {L"\u0391\u0392\u0393.exe", L"\u03b1\u03b2\u03b3.exe", true},  // "ΑΒΓ", "αβγ"
      {L"\u0416\u0423\u041a.EXE", L"\u0436\u0443\u043a.exe", true},  // "ЖУК", "жук"
      {L"\u00e9.exe", L"e.exe", false},                                 // an accent is no case
      {L"stra\u00dfe.exe", L"STRASSE.EXE", false},                      // nor is a spelling
      {L"winlirc.exe", L"winlirc.ex", false},
      {L"", L"winlirc.exe", false},
  };
  Win32ProcessSystem system;
  for (const NamesCase& c : cases) {
    EXPECT_EQ(system.SameFileName(c.a, c.b), c.same) << std::wstring(c.a) << L" and " << std::wstring(c.b);
    // Asked the other way round as well, since the answer must not depend on which name comes from
    // the process list and which from the settings.
    EXPECT_EQ(system.SameFileName(c.b, c.a), c.same) << std::wstring(c.b) << L" and " << std::wstring(c.a);
  }
}

TEST_F(SupervisionTest, FileExistsOnlyForFiles) {
  const std::wstring file = Install(L"winlirc.exe");
  EXPECT_TRUE(system_.FileExists(file));
  // The folder does exist, so a check for mere existence would fail here.
  EXPECT_FALSE(system_.FileExists(folder_.path()));
  EXPECT_FALSE(system_.FileExists(folder_.File(L"missing.exe")));
  EXPECT_FALSE(system_.FileExists(L""));
}

}  // namespace
}  // namespace tastwerk
