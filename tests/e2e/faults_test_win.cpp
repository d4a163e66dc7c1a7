// Faults the program meets when it runs for days beside programs it does not
// control: WinLIRC going away and coming back, hostile bytes on the socket, a
// host that stalls or vanishes, repeated "AppClose", second copies, look-alike
// processes. Each row of the table runs one fault against the real program
// and prints what it measured.
#include "module_fixture_win.h"

#include <psapi.h>

#include <cstdio>
#include <functional>

namespace tastwerk {
namespace {

std::size_t WorkingSetKb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return ::GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize / 1024 : 0;
}

std::string Digits(int first, int count) {
  std::string lines = "send ";
  for (int i = first; i < first + count; ++i) lines += "0000000000000002 00 " + std::to_string(i % 10) + " demo\\n";
  return lines;
}

// The texts after "Register" must be the digits 0, 1, 2, ... in turn.
bool DigitsInOrder(const std::vector<std::string>& records, std::size_t count) {
  if (records.size() != count + 1) return false;
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (records[i].substr(2) != Frame(records, "CtrlNumberClick|" + std::to_string((i - 1) % 10)).substr(2)) {
      return false;
    }
  }
  return true;
}

class FaultTest : public ModuleFixture {
 protected:
  void Figure(const std::string& text) {
    std::printf("    figure: %s\n", text.c_str());
    RecordProperty("figure", text);
  }
};

TEST_F(FaultTest, WinLircKilledAndRestartedTwentyTimesLosesNoPressMadeWhileConnected) {
  Configure(L"");
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u);
  double longestReconnectMs = 0;
  for (int round = 0; round < 20; ++round) {
    const double start = testing::NowMs();
    ChildProcess server = StartServer();
    ASSERT_TRUE(server.WriteLine("wait-clients 1 30000"));
    ASSERT_TRUE(server.WriteLine(Digits(0, 10)));
    ASSERT_TRUE(PollUntil([&] { return host.Records().size() >= 1 + 10u * (round + 1); }, 30s)) << "round " << round;
    longestReconnectMs = std::max(longestReconnectMs, testing::NowMs() - start);
    server.Terminate();  // killed, not closed: the connection just breaks
  }
  const std::vector<std::string> records = host.Records();
  EXPECT_TRUE(DigitsInOrder(records, 200));
  Figure("20 restarts, " + std::to_string(records.size() - 1) + "/200 presses in order, slowest round " +
         std::to_string(static_cast<int>(longestReconnectMs)) + " ms");
}

TEST_F(FaultTest, HostileBytesSendNothingAndKeepMemoryBoundedWhileValidLinesStillWork) {
  KeyMap keys;
  keys[12] = L"VOL_UP";
  StartConnectedModule(keys);
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  ChildProcess& server = *winlirc_;
  const std::size_t idleKb = WorkingSetKb(tastwerk_->handle());

  ASSERT_TRUE(server.WriteLine("repeat 200 BEGIN\\nSIGHUP\\nEND\\n"));
  ASSERT_TRUE(server.WriteLine("send \\0\\0\\0 00 \\0 x\\n\\x80\\x81\\xfe\\xff 00 \\xe4\\xff x\\n"));
  ASSERT_TRUE(server.WriteLine("send 0000000000000001 00 VOL_UP demo\\n"));
  // A megabyte without a line feed, then the end of it.
  ASSERT_TRUE(server.WriteLine("repeat 256 " + std::string(4096, 'x')));
  ASSERT_TRUE(server.WriteLine("send  00 VOL_UP demo\\n"));
  // One valid line, one byte per send.
  for (char c : std::string("0000000000000001 01 VOL_UP demo")) ASSERT_TRUE(server.WriteLine(std::string("send ") + c));
  ASSERT_TRUE(server.WriteLine("send \\n"));

  const std::vector<std::string> records = host.WaitForRecords(3);
  ::Sleep(500);
  EXPECT_EQ(host.Records().size(), 3u) << "only the two valid lines send";
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[1], Frame(records, "CtrlLauter"));
  EXPECT_EQ(records[2], Frame(records, "CtrlLauter"));
  const std::size_t peakKb = WorkingSetKb(tastwerk_->handle());
  EXPECT_LT(peakKb, idleKb + 16 * 1024) << "the megabyte line must not be kept";
  EXPECT_TRUE(tastwerk_->IsRunning());
  Figure("1.1 MB of junk: " + std::to_string(records.size() - 1) + " commands (the 2 valid lines), peak working set " +
         std::to_string(idleKb) + " -> " + std::to_string(peakKb) + " KB");
}

TEST_F(FaultTest, AHostThatStallsUnderAFloodAndVanishesEndsTheModuleSoon) {
  StartConnectedModule();
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  ChildProcess& server = *winlirc_;
  ASSERT_TRUE(host.Tell("clear-after never"));
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(server.WriteLine(Digits(0, 10)));
  ::Sleep(1000);
  ASSERT_TRUE(host.Kill());  // gone without a word
  const double vanished = testing::NowMs();
  ASSERT_TRUE(tastwerk_->WaitForExit(60s).has_value());
  const double seconds = (testing::NowMs() - vanished) / 1000;
  // A text left waiting for the vanished host must not hold up the watch.
  EXPECT_LT(seconds, kEndsAfterHostGoneSeconds) << "after the host's window was gone";
  Figure("ended " + std::to_string(seconds).substr(0, 4) + " s after the host vanished");
}

TEST_F(FaultTest, AppCloseWhileATextWaitsUnloadsOnceAndWritesNothingAfter) {
  StartConnectedModule({}, L"never");
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  ChildProcess& server = *winlirc_;
  ASSERT_TRUE(server.WriteLine(Digits(0, 10)));  // they wait: the host holds "Register"
  ::Sleep(500);
  ASSERT_TRUE(host.Say("AppClose"));
  ASSERT_TRUE(host.Say("AppClose"));
  EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  const std::size_t atExit = host.Records().size();
  ::Sleep(3000);
  EXPECT_EQ(host.Records().size(), atExit);
  EXPECT_LE(atExit, 2u) << "at most the text that was already being written";
  Figure(std::to_string(atExit - 1) + " texts written after Register, none after the unload");
}

TEST_F(FaultTest, FiftySecondCopiesEndAtOnceWhileTheFirstGoesOnUndisturbed) {
  StartConnectedModule();
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  ChildProcess& server = *winlirc_;
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  double slowestMs = 0;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(server.WriteLine(Digits(i, 1)));
    const double start = testing::NowMs();
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\" " + (i % 2 ? L"/Mod" : L""));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->WaitForExit(60s), 0u) << i;
    slowestMs = std::max(slowestMs, testing::NowMs() - start);
  }
  EXPECT_TRUE(DigitsInOrder(host.WaitForRecords(51), 50));
  EXPECT_TRUE(tastwerk_->IsRunning());
  Figure("50/50 second copies ended, slowest in " + std::to_string(static_cast<int>(slowestMs)) +
         " ms; 50/50 presses of the first in order");
}

TEST_F(FaultTest, LookAlikeProcessesAreNeverStartedNorEnded) {
  // WinLIRC lives under a path with a blank; beside it lies the program that
  // an unquoted command line would start instead.
  const std::wstring programFiles = folder_.File(L"Program Files");
  ::CreateDirectoryW(programFiles.c_str(), nullptr);
  ::CreateDirectoryW((programFiles + L"\\WinLIRC").c_str(), nullptr);
  const std::wstring winlirc = programFiles + L"\\WinLIRC\\winlirc.exe";
  ASSERT_TRUE(::CopyFileW(server_.c_str(), winlirc.c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW(server_.c_str(), folder_.File(L"Program.exe").c_str(), FALSE));
  std::vector<ChildProcess> decoys;
  int port = 18770;
  for (const wchar_t* name : {L"mywinlirc.exe", L"WinLIRC.exe.bak"}) {
    const std::wstring path = folder_.File(name);
    ASSERT_TRUE(::CopyFileW(server_.c_str(), path.c_str(), FALSE));
    std::optional<ChildProcess> decoy =
        ChildProcess::Start(L"\"" + path + L"\" --port " + std::to_wstring(port++));
    ASSERT_TRUE(decoy) << Narrow(name);
    decoys.push_back(std::move(*decoy));
  }
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", folder_.File(L"started.txt").c_str());
  Configure(winlirc);
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u);
  // Once WinLIRC has said how it was started, it is really up.
  ASSERT_TRUE(PollUntil([&] { return !testing::ReadLines(folder_.File(L"started.txt")).empty(); }, 30s));
  ASSERT_TRUE(host.Say("AppClose"));
  EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", nullptr);

  EXPECT_FALSE(WinLircRuns()) << "the WinLIRC it started is closed";
  int alive = 0;
  for (const ChildProcess& decoy : decoys) alive += decoy.IsRunning() ? 1 : 0;
  EXPECT_EQ(alive, 2);
  const std::vector<std::string> started = testing::ReadLines(folder_.File(L"started.txt"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("Program Files\\WinLIRC\\winlirc.exe"), std::string::npos) << started[0];
  Figure("look-alikes alive " + std::to_string(alive) + "/2; programs started: " + std::to_string(started.size()) +
         " (WinLIRC itself)");
}

}  // namespace
}  // namespace tastwerk
