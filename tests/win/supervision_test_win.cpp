// WinLIRC's supervision with real processes: copies of the WinLIRC-protocol
// server stand in for WinLIRC and for programs that merely look like it.
#include "winlirc/file_name.h"
#include "winlirc/process_system_win.h"
#include "winlirc/supervision.h"

#include "child_process_win.h"
#include "test_files_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tastwerk {
namespace {

using namespace std::chrono_literals;
using testing::PollUntil;
using testing::ReadLines;

class SupervisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER");
    ASSERT_FALSE(server_.empty());
    startLog_ = folder_.File(L"started.txt");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", startLog_.c_str());
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18764");
  }
  void TearDown() override {
    // End every process of the names this test made, all of them ours.
    for (const wchar_t* name : {L"winlirc.exe", L"Tast.exe", L"mywinlirc.exe"}) {
      while (IsProcessRunning(system_, name)) KillProcess(system_, name);
    }
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
  }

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

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST_F(SupervisionTest, StartsWinLircFromAPathWithBlanksMinimizedInItsFolderAndNeverADecoy) {
  const std::wstring exe = Install(L"Tast Werk\\winlirc.exe");
  Install(L"Tast.exe");  // what an unquoted command line would run instead
  bool wasRunning = false;
  StartWinLIRC(system_, exe, wasRunning);
  EXPECT_FALSE(wasRunning);

  ASSERT_TRUE(PollUntil([&] { return IsProcessRunning(system_, L"WINLIRC.EXE"); }, 30s));
  ASSERT_TRUE(PollUntil([&] { return !ReadLines(startLog_).empty(); }, 30s));
  const std::vector<std::string> started = ReadLines(startLog_);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "show=" + std::to_string(SW_SHOWMINIMIZED) + " folder=" + Narrow(folder_.File(L"Tast Werk")) +
                            " command=\"" + Narrow(exe) + "\"\r");
  EXPECT_FALSE(IsProcessRunning(system_, L"Tast.exe"));

  // Found running now: not started twice, and remembered as running before.
  StartWinLIRC(system_, exe, wasRunning);
  EXPECT_TRUE(wasRunning);
  ::Sleep(500);
  EXPECT_EQ(ReadLines(startLog_).size(), 1u);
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
  EXPECT_TRUE(other->IsRunning());
}

TEST_F(SupervisionTest, FileExistsOnlyForFiles) {
  const std::wstring file = Install(L"winlirc.exe");
  EXPECT_TRUE(system_.FileExists(file));
  EXPECT_FALSE(system_.FileExists(folder_.path()));
  EXPECT_FALSE(system_.FileExists(folder_.File(L"missing.exe")));
  EXPECT_FALSE(system_.FileExists(L""));
}

}  // namespace
}  // namespace tastwerk
