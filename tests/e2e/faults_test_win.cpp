// Faults the program meets when it runs for days beside programs it does not
// control: WinLIRC going away and coming back, hostile bytes on the socket, a
// host that stalls or vanishes, repeated "AppClose", second copies, look-alike
// processes. Each row of the table runs one fault against the real program
// and prints what it measured.
#include "module_fixture_win.h"

#include "winlirc/connection.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace tastwerk {
namespace {

std::size_t WorkingSetKb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return ::GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize / 1024 : 0;
}

double CpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  const auto seconds = [](const FILETIME& time) {
    return (static_cast<double>(time.dwHighDateTime) * 4294967296.0 + time.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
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

// How long the host takes to tell what its window holds.
double HostReadMs(std::int32_t host) {
  char text[2];
  DWORD_PTR copied = 0;
  const double start = testing::NowMs();
  ::SendMessageTimeoutA(HwndFromHandle32(host), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_NORMAL, 30'000, &copied);
  return testing::NowMs() - start;
}

// The number in the line of the log that starts with `start`, after it.
std::optional<long long> LoggedNumber(const std::vector<std::string>& log, const std::string& start,
                                      const std::string& before = "") {
  for (const std::string& line : log) {
    if (line.rfind(start, 0) != 0) continue;
    const std::size_t at = before.empty() ? start.size() : line.find(before);
    if (at == std::string::npos) continue;
    return std::atoll(line.c_str() + at + before.size());
  }
  return std::nullopt;
}

class FaultTest : public ModuleFixture {
 protected:
  void Figure(const std::string& text) {
    std::printf("    figure: %s\n", text.c_str());
    RecordProperty("figure", text);
  }
  std::vector<std::string> ServerLog() { return testing::ReadLines(folder_.File(L"winlirc.log")); }
};

struct BusyStartCase {
  const char* behaviour;
  double startAfterMs;  // how long the host has been busy when Tastwerk starts
};

TEST_F(FaultTest, AHostBusyForEightSecondsAfterPublishingItsWindowGetsOneRegisterThenEveryPressInOrder) {
  const BusyStartCase cases[] = {
      {"started with the host", 0},
      // After timing::kWindowsCallsHungAfter without a message the system
      // counts the host as hung.
      {"started once the host counts as hung", 6000},
  };
  std::string figures;
  for (const BusyStartCase& c : cases) {
    // Tastwerk starts this WinLIRC, which presses two buttons once
    // connected: while the host is still busy, as at a jukebox loading its
    // music library.
    const std::wstring winlirc = InstallWinLirc();
    KeyMap keys;
    keys[12] = L"VOL_UP";
    keys[4] = L"STOP";
    Configure(winlirc, keys);
    const std::wstring script = folder_.File(L"presses.txt");
    std::ofstream(std::filesystem::path(script), std::ios::binary)
        << "wait-clients 1\nsend 0000000000000001 00 VOL_UP demo\\n\nsend 0000000000000003 00 STOP demo\\n\n";
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_SCRIPT", script.c_str());

    ReferenceHost host({L"0", true});
    ASSERT_TRUE(host.BecomeBusy(8000ms)) << c.behaviour;
    const double busySince = testing::NowMs();
    while (testing::NowMs() - busySince < c.startAfterMs) ::Sleep(50);
    StartTastwerk(L"/Mod");
    ASSERT_TRUE(PollUntil([&] { return !host.Records().empty(); }, 60s)) << c.behaviour;
    const double registeredAfter = (testing::NowMs() - busySince) / 1000;
    // Waiting for the host is sleeping, not spinning: start-up and a few
    // hundred polls take a small part of the time.
    const double cpu = CpuSeconds(tastwerk_->handle());
    EXPECT_LT(cpu, 1.5) << "seconds of CPU while the host was busy, " << c.behaviour;
    const std::vector<std::string> records = host.WaitForRecords(3);
    ASSERT_EQ(records.size(), 3u) << c.behaviour;
    EXPECT_EQ(records[0].substr(records[0].find('|')), "|Register") << c.behaviour;
    EXPECT_EQ(records[0][0], 'T') << c.behaviour;
    EXPECT_EQ(records[1], Frame(records, "CtrlLauter")) << c.behaviour;
    EXPECT_EQ(records[2], Frame(records, "CtrlStop")) << c.behaviour;
    ::Sleep(3000);  // time enough for a text to come twice
    EXPECT_EQ(host.Records(), records) << c.behaviour;

    // The host knows Tastwerk's box, so it can end it, and the WinLIRC that
    // Tastwerk started goes with it.
    ASSERT_TRUE(host.Say("AppClose"));
    EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u) << c.behaviour;
    EXPECT_TRUE(PollUntil([&] { return !WinLircRuns(); }, 30s)) << "the WinLIRC it started is closed, " << c.behaviour;
    figures += std::string(figures.empty() ? "" : "; ") + c.behaviour + ": Register " +
               std::to_string(registeredAfter).substr(0, 4) + " s after the host went busy (" +
               std::to_string(static_cast<int>(cpu * 1000)) + " ms CPU), then " +
               std::to_string(records.size() - 1) + "/2 presses in order";
  }
  Figure(figures + "; none twice, AppClose closed WinLIRC");
}

TEST_F(FaultTest, AHostThatAnswersEveryPollSlowlyHoldsEachTextForTheBoundNotForMinutes) {
  KeyMap keys;
  keys[12] = L"VOL_UP";
  StartConnectedModule(keys, L"never");  // "Register" stays in the host's window
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  ASSERT_TRUE(host.Tell("slow-reads 400"));
  ASSERT_TRUE(PollUntil([&] { return HostReadMs(host.handle()) >= 300; }, 30s));
  ASSERT_TRUE(winlirc_->WriteLine("send 0000000000000001 00 VOL_UP demo\\n0000000000000001 01 VOL_UP demo\\n"
                                  "0000000000000001 02 VOL_UP demo\\n"));
  // Each text waits timing::kEmptyWindowWait for a window that never empties,
  // then replaces what it holds.
  const double bound = timing::kEmptyWindowWait.count() / 1000.0;
  std::vector<double> arrived = {testing::NowMs()};
  for (std::size_t count = 2; count <= 4; ++count) {
    ASSERT_TRUE(PollUntil([&] { return host.Records().size() >= count; }, 60s)) << "text " << count - 1;
    arrived.push_back(testing::NowMs());
  }
  std::string gaps;
  for (std::size_t i = 2; i < arrived.size(); ++i) {
    const double gap = (arrived[i] - arrived[i - 1]) / 1000;
    EXPECT_GE(gap, bound - 0.15) << "text " << i;
    EXPECT_LE(gap, bound + 0.95) << "text " << i << ": counted by polls, each of 400 ms, it would be minutes";
    gaps += (gaps.empty() ? "" : ", ") + std::to_string(gap).substr(0, 4) + " s";
  }
  const std::vector<std::string> records = host.Records();
  EXPECT_EQ(records.size(), 4u);
  for (std::size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i], "O" + Frame(records, "CtrlLauter").substr(1));
  Figure("every poll answered in 400 ms, window never emptied: texts " + gaps + " apart");
}

TEST_F(FaultTest, AHostHungForGoodNeverStallsWinLircAndHoldsOnlyABoundedBacklog) {
  KeyMap keys;
  keys[12] = L"VOL_UP";
  Configure(L"", keys);
  host_.emplace(ReferenceHost::Options{L"0", true});
  winlirc_ = StartServer();
  const std::string press = "0000000000000001 00 VOL_UP demo\\n";
  const std::size_t pressBytes = press.size() - 1;  // the escape is one byte

  // First, what a connection holds when its client stops reading: a client
  // of our own that never reads.
  long long holds = 0;
  {
    WinsockScope winsock;
    UniqueSocket client;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(kWinLircPort);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    ASSERT_TRUE(PollUntil(
        [&] {
          client.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
          return ::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        },
        30s));
    ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));
    ASSERT_TRUE(winlirc_->WriteLine("fill " + press));
    ASSERT_TRUE(PollUntil([&] { return LoggedNumber(ServerLog(), "fill: ").has_value(); }, 60s));
    holds = *LoggedNumber(ServerLog(), "fill: ");
  }
  ASSERT_TRUE(PollUntil([&] { return LoggedNumber(ServerLog(), "client closed, ") == 0; }, 30s));

  StartTastwerk(L"/Mod");
  ReferenceHost& host = *host_;
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u) << "no Register";
  ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));
  ASSERT_TRUE(winlirc_->WriteLine("send " + press));
  ASSERT_EQ(host.WaitForRecords(2).size(), 2u);
  const std::size_t idleKb = WorkingSetKb(tastwerk_->handle());

  // The host hangs and never comes back; the user goes on pressing, far
  // more than the connection holds.
  ASSERT_TRUE(host.BecomeBusy(600s));
  const long long flood = std::max<long long>(3 * holds, 20'000);
  ASSERT_TRUE(winlirc_->WriteLine("repeat " + std::to_string(flood) + " " + press));
  ASSERT_TRUE(PollUntil([&] { return LoggedNumber(ServerLog(), "repeat sent ").has_value(); }, 600s));
  const std::vector<std::string> log = ServerLog();
  const long long longestSendMs = LoggedNumber(log, "repeat sent ", "longest send ").value_or(-1);
  std::string sent;  // when the longest send began, and how long the flood took
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("send failed"), std::string::npos) << line;
    if (line.starts_with("repeat sent ")) sent = line;
  }
  EXPECT_GE(longestSendMs, 0);
  // A flood at machine speed fills the connection at once, before the host
  // counts as stuck; a remote's ten presses a second never do. The host's
  // silence shows only once the text it hung in has waited its empty-window
  // wait, and Tastwerk reads on at the latest one look after the looks until
  // stuck: so a send may block that long, and one look more on a busy
  // machine, but never for as long as the host hangs.
  const auto readsOnWithin = timing::kEmptyWindowWait + timing::kStuckAfter + 2 * timing::kStuckHostLook;
  EXPECT_LT(longestSendMs, readsOnWithin.count()) << "WinLIRC would have been deaf that long: " << sent;
  const std::size_t peakKb = WorkingSetKb(tastwerk_->handle());
  EXPECT_LT(peakKb, idleKb + 8 * 1024);
  EXPECT_TRUE(tastwerk_->IsRunning());

  // The user ends the hung jukebox: the host watch ends Tastwerk.
  host.Kill();
  EXPECT_TRUE(tastwerk_->WaitForExit(60s).has_value());
  Figure("a connection holds " + std::to_string(holds) + " presses (" + std::to_string(holds * pressBytes / 1024) +
         " KiB) before a blocking send stalls; " + std::to_string(flood) +
         " presses at a hung host: longest send " + std::to_string(longestSendMs) + " ms (\"" + sent +
         "\"), working set " +
         std::to_string(idleKb) + " -> " + std::to_string(peakKb) + " KB");
}

TEST_F(FaultTest, AHostThatHangsInTheMiddleOfAWriteIsFoundStuckAndWinLircIsReadOn) {
  // The log says when Tastwerk reads on at a stuck host; nothing else can be
  // seen of it before the connection fills, hours of presses later.
  Configure(L"");
  TurnOnLog();
  host_.emplace(ReferenceHost::Options{L"0", true});
  winlirc_ = StartServer();
  StartTastwerk(L"/Mod");
  ReferenceHost& host = *host_;
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u) << "no Register";
  ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));
  ASSERT_TRUE(winlirc_->WriteLine(NumberedPresses(0, 1)));
  ASSERT_EQ(host.WaitForRecords(2).size(), 2u);

  // The host answers at once that its window is empty, takes the next
  // text and hangs while it handles it, until it is told to come back.
  ASSERT_TRUE(host.Tell("hang-in-next-text 600000"));
  ASSERT_TRUE(winlirc_->WriteLine(NumberedPresses(1, 1)));
  ASSERT_EQ(host.WaitForRecords(3).size(), 3u);
  ASSERT_TRUE(winlirc_->WriteLine(NumberedPresses(2, 300)));
  const auto readOn = [&] {
    for (const std::string& line : testing::ReadLines(LogFile())) {
      if (line.find("Zeilen von WinLIRC verworfen, damit WinLIRC nicht aufgehalten wird") != std::string::npos) return true;
    }
    return false;
  };
  // The host watch looks every timing::kHostWatch, then the looks until
  // stuck, timing::kStuckHostLook apart.
  EXPECT_TRUE(PollUntil(readOn, 60s)) << "the presses behind the hung write were never read";
  EXPECT_TRUE(tastwerk_->IsRunning());
  // More presses while it is still stuck, then it comes back, and the user
  // presses again: those must all arrive. The last press marks the end: the
  // texts go one after another, so one that came twice would be before it.
  ASSERT_TRUE(winlirc_->WriteLine(NumberedPresses(3, 300)));
  const auto repeatsSent = [&] {
    const std::vector<std::string> log = ServerLog();
    return std::count_if(log.begin(), log.end(),
                         [](const std::string& line) { return line.starts_with("repeat sent"); });
  };
  ASSERT_TRUE(PollUntil([&] { return repeatsSent() == 4; }, 60s));
  ASSERT_TRUE(host.Wake());
  constexpr int kAfterComingBack = 20;
  ASSERT_TRUE(winlirc_->WriteLine(NumberedPresses(4, kAfterComingBack)));
  const std::string last = Frame(host.Records(), "CtrlNumberClick|" + std::to_string(kAfterComingBack - 1) + "e-14");
  EXPECT_TRUE(PollUntil(
      [&] {
        const std::vector<std::string> records = host.Records();
        return std::find(records.begin(), records.end(), last) != records.end();
      },
      120s))
      << "the presses after the host came back";

  const std::vector<std::string> texts = TextsReceived(host.Records());
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(NumberOfPress(texts[1]), (PressNumber{0, 0}));
  EXPECT_EQ(NumberOfPress(texts[2]), (PressNumber{1, 0})) << "the text the host hung in";
  // Presses dropped while the host was stuck may be missing; none may come
  // twice or out of turn.
  EXPECT_EQ(FirstPressOutOfTurn(texts), "");
  EXPECT_EQ(PressesOfBatch(texts, 4), static_cast<std::size_t>(kAfterComingBack)) << "after the host came back";

  // WinLIRC sends on the thread that receives IR, so while one send blocks
  // it is deaf. Presses at a stuck host wait in the connection until
  // Tastwerk reads on and drops the newest; so a send may at worst wait
  // until the host is found stuck (a tick of the host watch, then the looks
  // until stuck), never for as long as the host hangs. These presses fit in the
  // connection many times over, so in fact each send takes next to nothing.
  long long longestSendMs = -1;
  for (const std::string& line : ServerLog()) {
    EXPECT_EQ(line.find("send failed"), std::string::npos) << line;
    const std::size_t at = line.find("longest send ");
    if (at != std::string::npos) longestSendMs = std::max(longestSendMs, std::atoll(line.c_str() + at + 13));
  }
  EXPECT_GE(longestSendMs, 0);
  const auto readsOnWithin = timing::kHostWatch + timing::kStuckAfter + 2 * timing::kStuckHostLook;
  EXPECT_LT(longestSendMs, readsOnWithin.count()) << "WinLIRC would have been deaf that long";
  EXPECT_TRUE(tastwerk_->IsRunning());
  host.Kill();
  EXPECT_TRUE(tastwerk_->WaitForExit(60s).has_value());
  Figure(std::to_string(texts.size() - 1) + " of 622 presses arrived, each once and in turn (" +
         std::to_string(PressesOfBatch(texts, 2) + PressesOfBatch(texts, 3)) +
         " of the 600 made while the host hung); longest send " + std::to_string(longestSendMs) + " ms");
}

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
    // As a host that starts its module again would; a user's second start
    // says so in a message box, and the module tests answer that one.
    ChildProcess::Started started = ChildProcess::TryStart(L"\"" + exe + L"\" /Mod");
    if (!started.process) {
      // Under a loaded Wine a process start can fail now and then; that is
      // the system's doing, not the program's, so it gets one more try.
      std::printf("    start of copy %d: %s; tried again\n", i, started.failure.c_str());
      ::Sleep(200);
      started = ChildProcess::TryStart(L"\"" + exe + L"\" /Mod");
    }
    std::optional<ChildProcess> second = std::move(started.process);
    ASSERT_TRUE(second) << "copy " << i << ": " << started.failure;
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
