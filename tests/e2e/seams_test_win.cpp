// Where the module's parts meet: a connection that ends in the same breath
// as a line that sends nothing, WinLIRC restarted while texts wait at a slow
// host, and "AppClose" while closing WinLIRC takes its full second. Each runs
// the real program against the stand-ins.
#include "module_fixture_win.h"

#include "util/file_path.h"

#include <algorithm>
#include <cstdio>

namespace tastwerk {
namespace {

using SeamTest = ModuleFixture;

std::vector<std::string> LinesOf(const std::wstring& path) { return testing::ReadLines(path); }

bool HasLineWith(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

struct SilentEndCase {
  const char* behaviour;
  const char* lastBytes;  // what WinLIRC sends just before it ends the connection
};

TEST_F(SeamTest, AConnectionThatEndsRightAfterBytesThatSendNothingIsFoundEndedAndMadeAgain) {
  KeyMap keys;
  keys[4] = L"STOP";
  keys[12] = L"VOL_UP";
  StartConnectedModule(keys);
  ASSERT_FALSE(HasFatalFailure());
  const SilentEndCase cases[] = {
      {"a notice block", "BEGIN\\nSIGHUP\\nEND\\n"},
      {"a repeat of a button that acts on its first event only", "0000000000000003 01 STOP demo\\n"},
      {"a button no function has", "0000000000000009 00 MUTE demo\\n"},
      // The rest of it can never come: the next connection starts afresh.
      {"half a line", "0000000000000001 00 VOL"},
  };
  std::size_t expected = 1;
  for (const SilentEndCase& c : cases) {
    ASSERT_TRUE(winlirc_->WriteLine(std::string("send-then-close ") + c.lastBytes)) << c.behaviour;
    // The stand-in listens on, as a restarted WinLIRC does; Tastwerk comes
    // back only if it noticed the end.
    ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1 30000")) << c.behaviour;
    ASSERT_TRUE(winlirc_->WriteLine("send 0000000000000001 00 VOL_UP demo\\n")) << c.behaviour;
    const std::vector<std::string> records = host_->WaitForRecords(++expected);
    ASSERT_EQ(records.size(), expected) << c.behaviour << ": the next press never arrived";
    EXPECT_EQ(records.back(), Frame(records, "CtrlLauter")) << c.behaviour;
  }
}

// The stand-in's command for presses `first` to `first + count - 1` of
// `batch` in one send, so that they arrive, and are read, together.
std::string PressesInOneSend(int batch, int first, int count) {
  std::string command = "send";
  for (int i = first; i < first + count; ++i) {
    command += (i == first ? " " : "") + std::string("0000000000000002 00 ") + std::to_string(i) + "e-" +
               std::to_string(10 + batch) + " demo\\n";
  }
  return command;
}

std::size_t LinesStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

TEST_F(SeamTest, WinLircRestartedWhileTextsWaitAtASlowHostLosesNoneAndKeepsTheirOrder) {
  StartConnectedModule();
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  // Each text is taken 2 s after it came: slow, but never stuck, so every
  // press is kept for it.
  ASSERT_TRUE(host.Tell("clear-after 2000"));
  // The first presses are read at once and wait at the host, about 40 s of
  // texts. The last ones come while Tastwerk delivers those, and are still
  // in the connection when WinLIRC is restarted.
  constexpr int kQueued = 20;
  constexpr int kStillInTheConnection = 4;
  constexpr int kWaiting = kQueued + kStillInTheConnection;
  ASSERT_TRUE(winlirc_->WriteLine(PressesInOneSend(0, 0, kQueued)));
  ASSERT_GE(host.WaitForRecords(2).size(), 2u);
  ASSERT_TRUE(winlirc_->WriteLine(PressesInOneSend(0, kQueued, kStillInTheConnection)));
  ASSERT_TRUE(PollUntil([&] { return LinesStartingWith(LinesOf(folder_.File(L"winlirc.log")), "sent ") == 2; }, 60s));

  // WinLIRC restarted: the connection breaks and a new WinLIRC listens.
  // Tastwerk must find the end behind the presses still in the connection
  // and connect again while the texts wait, or the presses made meanwhile
  // at the new WinLIRC reach nobody for as long as the host takes.
  winlirc_->Terminate();
  // A log of its own, so that nothing the first one wrote is taken for it.
  const std::wstring serverLog = folder_.File(L"restarted.log");
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", serverLog.c_str());
  winlirc_ = StartServer();
  ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1 180000"));
  ASSERT_TRUE(PollUntil(
      [&] {
        const std::vector<std::string> log = LinesOf(serverLog);
        return HasLineWith(log, "wait-clients 1: 1 connected") || HasLineWith(log, "timed out");
      },
      200s));
  const std::size_t takenWhenConnected = TextsReceived(host.Records()).size();
  ASSERT_TRUE(HasLineWith(LinesOf(serverLog), "wait-clients 1: 1 connected"))
      << "Tastwerk did not connect to the restarted WinLIRC";
  EXPECT_LT(takenWhenConnected, 1u + kQueued)
      << "Tastwerk connected to the restarted WinLIRC only once the host had taken the texts that waited";
  constexpr int kAfterRestart = 4;
  ASSERT_TRUE(winlirc_->WriteLine(NumberedPresses(1, kAfterRestart)));

  const std::size_t all = 1 + kWaiting + kAfterRestart;
  EXPECT_TRUE(PollUntil([&] { return host.Records().size() >= all; }, 180s));
  const std::vector<std::string> texts = TextsReceived(host.Records());
  EXPECT_EQ(texts.size(), all);
  EXPECT_EQ(FirstPressOutOfTurn(texts), "");
  EXPECT_EQ(PressesOfBatch(texts, 0), static_cast<std::size_t>(kWaiting)) << "from before the restart";
  EXPECT_EQ(PressesOfBatch(texts, 1), static_cast<std::size_t>(kAfterRestart)) << "from after the restart";
}

struct CloseCase {
  const char* behaviour;
  const char* hostSlowness;  // told to the host first, or nothing
  int waitingBefore;         // presses sent before "AppClose"
  int sentDuring;            // presses sent once Tastwerk has read "AppClose"
};

TEST_F(SeamTest, AppCloseWhileClosingWinLircTakesItsSecondWritesNothingMoreToTheHost) {
  const CloseCase cases[] = {
      // Each text waits for an answer that takes 300 ms, so presses queue.
      {"texts waiting at a slow host", "slow-reads 300", 40, 0},
      {"presses arriving while WinLIRC is closed", "", 0, 20},
  };
  // Tastwerk closes WinLIRC by its file name, then looks ten times, 100 ms
  // apart, whether a process of that name still runs. A second WinLIRC (for
  // another receiver, say) keeps the name alive, so the close takes its
  // whole second, as it does for a WinLIRC that is slow to end.
  const std::wstring secondFolder = folder_.File(L"WinLIRC second receiver");
  ::CreateDirectoryW(secondFolder.c_str(), nullptr);
  const std::wstring second = secondFolder + L"\\winlirc.exe";
  ASSERT_TRUE(::CopyFileW(server_.c_str(), second.c_str(), FALSE));
  const auto winLircCount = [&] {
    std::size_t count = 0;
    for (const ProcessEntry& entry : processes_.ListProcesses()) {
      if (processes_.SameFileName(GetFileName(entry.exeName), L"winlirc.exe")) ++count;
    }
    return count;
  };

  std::string figures;
  for (const CloseCase& c : cases) {
    std::filesystem::remove(std::filesystem::path(LogFile()));
    Configure(InstallWinLirc());
    TurnOnLog();
    ReferenceHost host({L"0", true, true});
    // The two WinLIRCs serve other ports; the presses come from our own
    // stand-in on WinLIRC's port.
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18771");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", folder_.File(L"started.log").c_str());
    StartTastwerk(L"/Mod");
    ASSERT_EQ(host.WaitForRecords(1).size(), 1u) << c.behaviour;
    ASSERT_TRUE(PollUntil([&] { return winLircCount() == 1; }, 30s)) << "Tastwerk started its WinLIRC, " << c.behaviour;
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18772");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", folder_.File(L"second.log").c_str());
    std::optional<ChildProcess> secondWinLirc = ChildProcess::Start(L"\"" + second + L"\"");
    ASSERT_TRUE(secondWinLirc) << c.behaviour;
    ASSERT_TRUE(PollUntil([&] { return winLircCount() == 2; }, 30s)) << c.behaviour;
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", folder_.File(L"winlirc.log").c_str());
    ChildProcess presses = StartServer();
    ASSERT_TRUE(presses.WriteLine("wait-clients 1 30000")) << c.behaviour;
    ASSERT_TRUE(PollUntil([&] { return HasLineWith(LinesOf(folder_.File(L"winlirc.log")), "1 connected"); }, 60s))
        << c.behaviour;

    if (!std::string(c.hostSlowness).empty()) {
      ASSERT_TRUE(host.Tell(c.hostSlowness)) << c.behaviour;
    }
    if (c.waitingBefore > 0) {
      ASSERT_TRUE(presses.WriteLine(NumberedPresses(0, c.waitingBefore))) << c.behaviour;
      ASSERT_GE(host.WaitForRecords(3).size(), 3u) << c.behaviour;
    }
    ASSERT_TRUE(host.Say("AppClose")) << c.behaviour;
    if (c.sentDuring > 0) {
      ASSERT_TRUE(PollUntil([&] { return HasLineWith(LinesOf(LogFile()), "von Klangbolt 6: \"AppClose\""); }, 30s))
          << c.behaviour;
      ASSERT_TRUE(presses.WriteLine(NumberedPresses(1, c.sentDuring))) << c.behaviour;
    }
    ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u) << c.behaviour;
    // One WinLIRC outlived the close, so Tastwerk looked for it all ten times.
    EXPECT_EQ(winLircCount(), 1u) << c.behaviour;

    // The host wrote "AppClose" at "S AppClose". Only a write that Tastwerk
    // had begun before it read "AppClose" may still arrive after that line
    // (the host takes texts while it waits for its own to be handled); the
    // log says, in turn, what Tastwerk began to write and when it read it.
    const std::vector<std::string> records = host.Records();
    const auto said = std::find(records.begin(), records.end(), "S AppClose");
    ASSERT_NE(said, records.end()) << c.behaviour;
    const std::size_t before = TextsReceived({records.begin(), said}).size();
    const std::size_t after = TextsReceived({said + 1, records.end()}).size();
    const std::vector<std::string> log = LinesOf(LogFile());
    const auto heard = std::find_if(log.begin(), log.end(), [](const std::string& line) {
      return line.find("von Klangbolt 6: \"AppClose\"") != std::string::npos;
    });
    ASSERT_NE(heard, log.end()) << c.behaviour;
    const auto isWrite = [](const std::string& line) { return line.find("an Klangbolt 6: \"") != std::string::npos; };
    const auto begun = static_cast<std::size_t>(std::count_if(log.begin(), heard, isWrite));
    const auto late = static_cast<std::size_t>(std::count_if(heard, log.end(), isWrite));
    EXPECT_EQ(late, 0u) << "texts Tastwerk began to write after it read \"AppClose\", " << c.behaviour;
    EXPECT_LE(after, begun - std::min(begun, before))
        << "texts the host got after it wrote \"AppClose\", " << c.behaviour;
    EXPECT_EQ(PressesOfBatch(TextsReceived(records), 1), 0u) << "presses made during the close, " << c.behaviour;

    figures += std::string(figures.empty() ? "" : "; ") + c.behaviour + ": " + std::to_string(after) +
               " texts after \"AppClose\", " + std::to_string(late) + " of them begun after it";
    tastwerk_.reset();
    secondWinLirc.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
  std::printf("    figure: %s\n", figures.c_str());
  RecordProperty("figure", figures);
}

}  // namespace
}  // namespace tastwerk
