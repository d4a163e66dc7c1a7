#include "flow/press_flow.h"

#include "connection_news.h"
#include "digit_presses.h"
#include "fake_link.h"
#include "fake_sender.h"
#include "host/host_channel.h"
#include "reconnect_delays.h"
#include "recording_log.h"
#include "texts/german.h"
#include "winlirc/connection.h"

#include <gtest/gtest.h>

#include <thread>

#include <atomic>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace tastwerk {
namespace {

using Timer = PressFlow::Timer;

// Bytes as Latin-1, which is what code page 1252 is for the names used here.
std::wstring DecodeLatin1(std::string_view bytes) {
  std::wstring text;
  for (char c : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return text;
}

class FakeSettingsWindow final : public ReceivedKeyView {
 public:
  std::vector<std::wstring> shownNames;
  void ShowReceivedKey(const std::wstring& name) override { shownNames.push_back(name); }
};

void Tell(PressFlow& flow, ConnectionNews news) { flow.OnNews(0, news); }

void ConnectAtOnce(PressFlow& flow) {
  flow.Connect();
  Tell(flow, News::kConnected);
}

class PressFlowTest : public ::testing::Test {
 protected:
  PressFlowTest() {
    keys_[12] = L"VOL_UP";
    keys_[4] = L"STOP";
    keys_[10] = L"N\u00e4chster";
    flow_.UseSettings({.keyMap = keys_});
    ConnectAtOnce(flow_);
  }

  const std::vector<std::wstring>& Commands() const { return host_.sent; }
  // WinLIRC sends `bytes`; the socket says data waits.
  void Arrive(const std::string& bytes) {
    link_.unread.push_back(bytes);
    Tell(flow_, News::kData);
  }

  KeyMap keys_;
  FakeSender host_;
  FakeLink link_;
  FakeSettingsWindow window_;
  RecordingLog log_;
  PressFlow flow_{link_, link_, host_, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log_};
};

TEST_F(PressFlowTest, EveryLineOfAnArrivalIsActedOnInOrder) {
  Arrive(
      "0000000000000001 00 VOL_UP demo\n"
      "0000000000000001 01 VOL_UP demo\n"
      "0000000000000002 00 7 demo\n"
      "0000000000000003 00 STOP demo\n"
      "0000000000000003 01 STOP demo\n");
  EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"CtrlLauter", L"CtrlLauter", L"CtrlNumberClick|7", L"CtrlStop"}));
}

TEST_F(PressFlowTest, ALineSplitOverTwoArrivalsIsOneEvent) {
  Arrive("0000000000000001 00 VOL");
  EXPECT_TRUE(host_.sent.empty());
  Arrive("_UP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

TEST_F(PressFlowTest, LinesThatAreNoEventsSendNothingAndDoNotDisturbTheirNeighbours) {
  Arrive(
      "BEGIN\nSIGHUP\nEND\n"
      "Sorry the server is full.\n"
      "\n"
      "0000000000000001 00 VOL_UP\n"
      + std::string(5000, 'x') + "\n" +
      std::string("\0\x80\xff 00 \xe4 x\n", 11) +
      "0000000000000003 00 STOP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlStop"});
}

TEST_F(PressFlowTest, NamesAreDecodedInTheSettingsFileCodePage) {
  Arrive("0000000000000001 00 N\xe4" "chster demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlN\u00e4chsterTitel"});
}

TEST_F(PressFlowTest, WithTheSettingsWindowShownNamesAreShownAndNothingIsSent) {
  flow_.ShowNamesIn(window_);
  Arrive(
      "0000000000000001 00 VOL_UP demo\n"
      "0000000000000001 05 VOL_UP demo\n"
      "0000000000000002 00 7 demo\n"
      "BEGIN\n"  // no event: the name the user just saw stays
      "0000000000000001 00 UNASSIGNED demo\r\n");
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(window_.shownNames, (std::vector<std::wstring>{L"VOL_UP", L"VOL_UP", L"7", L"UNASSIGNED"}));
}

// The module shows its own window on a user's request: while it is shown a
// press only shows its name, and once hidden again presses act on the
// assignments in force, those saved in the window included.
TEST_F(PressFlowTest, AsTheModuleAPressIsSentHiddenShownWhileShownAndActsOnNewAssignmentsAfterASave) {
  RecordingLog log{true};
  FakeSender host;
  FakeLink link;
  PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log);
  ConnectAtOnce(flow);
  ASSERT_EQ(host.feeder, &flow) << "as the module, the channel's thread reads the presses";
  const auto press = [&](const std::string& line) {
    link.unread.push_back(line);
    flow.Feed();
  };
  KeyMap saved = keys_;
  saved[13] = L"VOL_DOWN";  // "Leiser"
  struct StateCase {
    const char* state;
    FakeSettingsWindow* shownIn;
    const KeyMap* keyMap;
    std::vector<std::wstring> sent;
    std::vector<std::wstring> shown;
    std::vector<std::wstring_view> logged;  // of each press
  };
  FakeSettingsWindow window;
  constexpr std::wstring_view kNotSent = L"-> nicht gesendet: das Fenster des Moduls ist offen";
  const StateCase cases[] = {
      {"hidden", nullptr, &keys_, {L"CtrlLauter"}, {}, {L"-> CtrlLauter", L"-> ignoriert: keiner Funktion"}},
      {"shown", &window, &keys_, {}, {L"VOL_UP", L"VOL_DOWN"}, {kNotSent, kNotSent}},
      {"shown after a save", &window, &saved, {}, {L"VOL_UP", L"VOL_DOWN"}, {kNotSent, kNotSent}},
      {"hidden after a save", nullptr, &saved, {L"CtrlLauter", L"CtrlLeiser"}, {},
       {L"-> CtrlLauter", L"-> CtrlLeiser"}},
  };
  for (const StateCase& c : cases) {
    host.sent.clear();
    window.shownNames.clear();
    flow.UseSettings({.keyMap = *c.keyMap});
    flow.ShowNamesWhileShown(c.shownIn);
    press("0000000000000001 00 VOL_UP demo\n");
    press("0000000000000004 00 VOL_DOWN demo\n");
    EXPECT_EQ(host.sent, c.sent) << c.state;
    EXPECT_EQ(window.shownNames, c.shown) << c.state;
    const std::vector<std::wstring> lines = log.LinesStartingWith(L"von WinLIRC");
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const std::wstring& line = lines[lines.size() - 2 + i];
      EXPECT_NE(line.find(c.logged[i]), std::wstring::npos) << c.state << ": " << ::testing::PrintToString(line);
    }
  }
  EXPECT_EQ(flow.LastPressed().button, L"VOL_DOWN");
}

// The window's thread shows and hides the module's window while the
// channel's thread reads presses: each press is decided once, sent or
// shown, never both, never neither, and the log says which.
TEST_F(PressFlowTest, APressDecidedWhileTheModulesWindowShowsOrHidesIsSentOrShownNeverBothAndAlwaysLogged) {
  RecordingLog log{true};
  FakeSender host;
  FakeLink link;
  PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log);
  ConnectAtOnce(flow);
  FakeSettingsWindow window;
  constexpr int kPresses = 2000;
  host.capacity = kPresses + 2;  // room for every press, the two before the race too, if all are sent
  std::atomic<int> switches{0};
  std::atomic<bool> done{false};
  // Numbered presses: "17e-12" reads as a number between 0 and 9, so it is
  // sent as a digit under its own name, and each press is told apart.
  const auto press = [&](int i) {
    link.unread.push_back("0000000000000002 00 " + std::to_string(i) + "e-12 demo\n");
    flow.Feed();
  };
  // One press each way before the race, so that both ways are counted
  // however the threads are scheduled.
  flow.ShowNamesWhileShown(&window);
  press(kPresses);
  flow.ShowNamesWhileShown(nullptr);
  press(kPresses + 1);
  std::thread channel([&] {
    for (int i = 0; i < kPresses; ++i) {
      press(i);
      // Some presses come after at least one switch, whatever the timing.
      while (i == kPresses / 2 && switches.load() < 2) std::this_thread::yield();
    }
    done = true;
  });
  while (!done.load()) {
    flow.ShowNamesWhileShown(switches.load() % 2 == 0 ? &window : nullptr);
    ++switches;
  }
  channel.join();

  std::map<std::wstring, int> decided;
  for (const std::wstring& command : host.sent) ++decided[command.substr(std::wstring(L"CtrlNumberClick|").size())];
  for (const std::wstring& name : window.shownNames) ++decided[name];
  ASSERT_EQ(decided.size(), static_cast<std::size_t>(kPresses + 2)) << "no press lost";
  for (const auto& [name, times] : decided) EXPECT_EQ(times, 1) << ::testing::PrintToString(name) << ": sent and shown";
  EXPECT_FALSE(host.sent.empty());
  EXPECT_FALSE(window.shownNames.empty());
  const std::vector<std::wstring> lines = log.LinesStartingWith(L"von WinLIRC");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPresses + 2)) << "one log line for each press";
  const auto notSent = std::count_if(lines.begin(), lines.end(), [](const std::wstring& line) {
    return line.find(L"-> nicht gesendet: das Fenster des Moduls ist offen") != std::wstring::npos;
  });
  EXPECT_EQ(static_cast<std::size_t>(notSent), window.shownNames.size());
}

// The settings window reads on the window's thread, where it shows the
// names: the channel's thread, which has no host to write to, never feeds.
TEST_F(PressFlowTest, WithTheSettingsWindowTheChannelsThreadIsNeverAskedToRead) {
  FakeSender host;
  FakeLink link;
  PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log_);
  flow.Connect();  // as at start-up: the connection is made before the window is shown
  flow.ShowNamesIn(window_);
  Tell(flow, News::kConnected);
  EXPECT_EQ(host.feeder, nullptr);
  link.unread.push_back("0000000000000001 00 VOL_UP demo\n");
  Tell(flow, News::kData);
  EXPECT_EQ(window_.shownNames, std::vector<std::wstring>{L"VOL_UP"});
}

// Before the system says the connection is made, a read would find a
// socket not yet connected, which reads as its end.
TEST_F(PressFlowTest, NothingIsReadFromANewConnectionBeforeItIsKnownToBeConnected) {
  Tell(flow_, News::kClosed);
  flow_.OnTimer(Timer::kReconnect);  // the next connection is on its way
  link_.unread.push_back("0000000000000001 00 VOL_UP demo\n");
  const int reads = link_.reads;
  flow_.Feed();  // the channel's thread, done with what it had
  Tell(flow_, News::kData);
  EXPECT_EQ(link_.reads, reads);
  EXPECT_TRUE(Commands().empty());
  Tell(flow_, News::kConnected);
  flow_.Feed();
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

TEST_F(PressFlowTest, ABurstOfManyLinesInOneReadIsHandedOverWhole) {
  // Under load lircd hands over hundreds of lines in one read.
  std::string burst;
  std::vector<std::wstring> expected;
  for (int i = 0; i < 500; ++i) {
    burst += "0000000000000002 00 " + std::to_string(i % 10) + " demo\n";
    expected.push_back(L"CtrlNumberClick|" + std::to_wstring(i % 10));
  }
  Arrive(burst);
  EXPECT_EQ(Commands(), expected);
}

TEST_F(PressFlowTest, WhileTheHostChannelIsFullNothingIsReadAndOnceItHasRoomTheLinesGoOnInOrder) {
  host_.capacity = 5;  // "Register" and four more, say, wait for a busy host
  Arrive(DigitLines(0, 3));
  Arrive(DigitLines(3, 4));
  EXPECT_EQ(Commands(), DigitCommands(0, 5));
  // The channel is full: the socket is not read, the lines stay in the
  // connection.
  link_.unread.push_back(DigitLines(7, 10));
  Tell(flow_, News::kData);
  EXPECT_EQ(link_.unread.size(), 1u);

  // As the channel's thread does once it has delivered: hand over, read on.
  host_.Take(1);
  flow_.Feed();
  Tell(flow_, News::kData);
  EXPECT_EQ(Commands(), DigitCommands(0, 6)) << "the two lines already read go first";
  EXPECT_EQ(link_.unread.size(), 1u) << "still full";
  host_.Take(5);
  host_.capacity = 1000;
  flow_.Feed();
  Tell(flow_, News::kData);
  EXPECT_EQ(Commands(), DigitCommands(0, 17));
}

TEST_F(PressFlowTest, ABigReadStopsReadingAtTheBoundOfWaitingLinesToo) {
  host_.capacity = 1;
  Arrive(DigitLines(0, 1 + PressFlow::kMaxWaitingLines));
  link_.unread.push_back(DigitLines(0, 1));
  Tell(flow_, News::kData);
  EXPECT_EQ(link_.unread.size(), 1u) << "64 lines waiting: no more reading";
  host_.capacity = 1000;
  host_.Take(1);
  flow_.Feed();
  std::vector<std::wstring> expected = DigitCommands(0, 1 + PressFlow::kMaxWaitingLines);
  expected.push_back(L"CtrlNumberClick|0");  // then what waited in the connection
  EXPECT_EQ(Commands(), expected);
}

struct StuckCase {
  const char* behaviour;
  bool hostTakesATextEachLook;
  bool expectDropping;
};

TEST_F(PressFlowTest, AHostThatTakesNothingForTheLooksUntilStuckLosesTheNewestPressesButWinLircIsReadOn) {
  const StuckCase cases[] = {
      {"slow host, one text a look: everything waits", true, false},
      {"stuck host: read on after the looks until stuck", false, true},
  };
  for (const StuckCase& c : cases) {
    FakeSender host;
    host.capacity = 1;
    FakeLink link;
    RecordingLog log;
    PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log);
    ConnectAtOnce(flow);
    link.unread.push_back(DigitLines(0, 1 + PressFlow::kMaxWaitingLines));
    Tell(flow, News::kData);
    link.unread.push_back(DigitLines(1, 200));
    flow.OnHostIsSlow();  // the channel's thread says the host did not take the first text at once
    flow.OnHostIsSlow();  // and again for the next: one watch
    EXPECT_EQ(link.running[Timer::kStuckHostLook], timing::kStuckHostLook) << c.behaviour;
    for (int look = 1; look <= timing::kLooksUntilStuck; ++look) {
      EXPECT_EQ(link.unread.size(), 1u) << c.behaviour << ", look " << look;
      if (c.hostTakesATextEachLook) {
        host.Take(1);
        flow.Feed();
      }
      flow.OnTimer(Timer::kStuckHostLook);
    }
    EXPECT_EQ(link.unread.empty(), c.expectDropping) << c.behaviour;
    // Then the host comes back: what was kept goes on, in order, and the
    // watch ends once the host has taken every text.
    host.capacity = 100000;
    host.Take(100000);
    flow.Feed();
    link.unread.push_back(DigitLines(0, 1));
    while (!link.unread.empty()) Tell(flow, News::kData);  // the socket says so while data waits
    std::vector<std::wstring> expected = DigitCommands(0, 1 + PressFlow::kMaxWaitingLines);
    if (!c.expectDropping) {
      const std::vector<std::wstring> more = DigitCommands(1, 200);
      expected.insert(expected.end(), more.begin(), more.end());
    }
    expected.push_back(L"CtrlNumberClick|0");
    EXPECT_EQ(host.sent, expected) << c.behaviour;
    EXPECT_TRUE(link.Runs(Timer::kStuckHostLook)) << c.behaviour << ": the last texts are not yet written";
    host.Take(100000);
    flow.OnTimer(Timer::kStuckHostLook);
    EXPECT_FALSE(link.Runs(Timer::kStuckHostLook)) << c.behaviour;
  }
}

TEST_F(PressFlowTest, AtAStuckHostTheEndOfTheConnectionStillKeepsOnlyABoundedBacklog) {
  host_.capacity = 1;
  Arrive(DigitLines(0, 1 + PressFlow::kMaxWaitingLines));
  flow_.OnHostIsSlow();
  for (int look = 1; look <= timing::kLooksUntilStuck; ++look) flow_.OnTimer(Timer::kStuckHostLook);
  link_.unread.push_back(DigitLines(0, 500));  // what the connection held when WinLIRC ended it
  Tell(flow_, News::kClosed);
  host_.capacity = 100000;
  host_.Take(1);
  flow_.Feed();
  EXPECT_EQ(Commands(), DigitCommands(0, 1 + PressFlow::kMaxWaitingLines));
}

struct TickCase {
  const char* behaviour;
  std::vector<std::size_t> writeAtEachTick;  // 0: none under way
  bool expectWatching;
};

TEST_F(PressFlowTest, TheHostWatchCallsTheHostSlowOnlyWhenOneWriteLastedAWholeTick) {
  const TickCase cases[] = {
      {"no write under way", {0, 0, 0}, false},
      {"a new write at every tick: a held button at a healthy host", {3, 9, 15}, false},
      {"a write, a pause, another write", {4, 0, 5}, false},
      {"the same write at two ticks: inside it for a whole tick", {0, 7, 7}, true},
  };
  for (const TickCase& c : cases) {
    FakeSender host;
    FakeLink link;
    RecordingLog log;
    PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log);
    for (std::size_t write : c.writeAtEachTick) {
      host.writeUnderWay = write;
      flow.OnHostWatchTick();
    }
    EXPECT_EQ(link.Runs(Timer::kStuckHostLook), c.expectWatching) << c.behaviour;
  }
}

TEST_F(PressFlowTest, ReconnectsAfterTheFirstDelayDoublingToTheLongestAndQuicklyAgainAfterAConnection) {
  using testing::DoublingReconnectDelays;
  flow_.OnTimer(Timer::kReconnect);  // a fresh attempt, as after a loss
  EXPECT_EQ(link_.connects, 2);
  link_.reconnectDelays.clear();
  const int closes = link_.closes;
  for (int i = 0; i < 5; ++i) {
    Tell(flow_, News::kConnectFailed);
    flow_.OnTimer(Timer::kReconnect);
  }
  EXPECT_EQ(link_.reconnectDelays, DoublingReconnectDelays(5));
  EXPECT_EQ(link_.connects, 7);
  EXPECT_EQ(link_.closes, closes + 5) << "a failed attempt's socket is closed at once, not at the next attempt";
  EXPECT_FALSE(link_.Runs(Timer::kReconnect)) << "each attempt stops the timer";
  Tell(flow_, News::kConnected);
  Tell(flow_, News::kClosed);  // WinLIRC went away after a while
  link_.attemptsStart = false;  // not even a socket: tried again too
  flow_.OnTimer(Timer::kReconnect);
  std::vector<std::chrono::milliseconds> again = DoublingReconnectDelays(5);
  for (const std::chrono::milliseconds delay : DoublingReconnectDelays(2)) again.push_back(delay);
  EXPECT_EQ(link_.reconnectDelays, again);
}

TEST_F(PressFlowTest, TheLastBytesBeforeAConnectionClosesStillCount) {
  Arrive("0000000000000001 00 VOL");
  link_.unread.push_back("_UP demo\n");
  Tell(flow_, News::kClosed);
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
  EXPECT_TRUE(link_.Runs(Timer::kReconnect));
}

TEST_F(PressFlowTest, AfterCloseNothingIsReadShownOrSentAndNoTimerRuns) {
  host_.capacity = 1;
  Arrive(DigitLines(0, 3));  // one sent, two waiting
  link_.unread.push_back(DigitLines(3, 1));
  flow_.OnHostIsSlow();
  Tell(flow_, News::kConnectFailed);
  const int closesBefore = link_.closes;
  flow_.Close();
  EXPECT_EQ(link_.closes, closesBefore + 1);
  EXPECT_TRUE(link_.running.empty());
  host_.capacity = 1000;
  flow_.Feed();
  Tell(flow_, News::kData);
  link_.unread.push_back(DigitLines(9, 1));
  Tell(flow_, News::kClosed);
  Tell(flow_, News::kConnectFailed);
  flow_.OnTimer(Timer::kReconnect);
  flow_.OnTimer(Timer::kStuckHostLook);
  flow_.OnHostIsSlow();
  flow_.Connect();
  EXPECT_EQ(Commands(), DigitCommands(0, 1));
  EXPECT_EQ(link_.connects, 1) << "the fixture's own";
  EXPECT_TRUE(link_.running.empty());
  flow_.Close();
  EXPECT_EQ(link_.closes, closesBefore + 1) << "closed once";
}

TEST_F(PressFlowTest, ANewConnectionDropsThePartialLineOfTheOldOne) {
  Arrive("0000000000000003 00 ST");
  Tell(flow_, News::kClosed);
  flow_.OnTimer(Timer::kReconnect);
  Tell(flow_, News::kConnected);
  Arrive("OP demo\n0000000000000001 00 VOL_UP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

}  // namespace
}  // namespace tastwerk

namespace tastwerk {
namespace {

TEST_F(PressFlowTest, TheLogSaysWhatBecameOfEachLineAndOfTheConnection) {
  RecordingLog log{true};
  FakeLink link;
  PressFlow flow(link, link, host_, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log);
  flow.Connect();
  Tell(flow, News::kConnectFailed);
  flow.OnTimer(Timer::kReconnect);
  Tell(flow, News::kConnected);
  link.unread.push_back(
      "0000000000000001 00 VOL_UP demo\n"
      "BEGIN\n"
      "0000000000000003 00 UNKNOWN\x01 demo\n"
      "0000000000000003 01 STOP demo\n");
  Tell(flow, News::kData);
  Tell(flow, News::kClosed);
  const std::wstring port = std::to_wstring(kWinLircPort);
  EXPECT_EQ(log.lines(), (std::vector<std::wstring>{
                              L"WinLIRC: Verbindung zu 127.0.0.1:" + port + L" wird aufgebaut",
                              L"WinLIRC: keine Verbindung (l\u00e4uft es und nimmt es Verbindungen auf Port " + port +
                                  L" an?); Fehler 10061",
                              L"WinLIRC: n\u00e4chster Versuch in 250 ms",
                              L"WinLIRC: Verbindung zu 127.0.0.1:" + port + L" wird aufgebaut",
                              L"WinLIRC: verbunden",
                              L"von WinLIRC: \"0000000000000001 00 VOL_UP demo\" -> CtrlLauter",
                              L"von WinLIRC: \"BEGIN\" -> ignoriert: kein Tastenereignis",
                              L"von WinLIRC: \"0000000000000003 00 UNKNOWN\\x01 demo\" -> ignoriert: keiner Funktion "
                              L"zugeordnet",
                              L"von WinLIRC: \"0000000000000003 01 STOP demo\" -> ignoriert: eine Wiederholung, und "
                              L"diese Taste wirkt nicht bei Wiederholungen",
                              L"WinLIRC hat die Verbindung beendet",
                              L"WinLIRC: n\u00e4chster Versuch in 250 ms",
                          }));
  flow.ShowNamesIn(window_);
  flow.OnTimer(Timer::kReconnect);
  Tell(flow, News::kConnected);
  link.unread.push_back("0000000000000001 00 VOL_UP demo\n");
  Tell(flow, News::kData);
  EXPECT_EQ(log.lines().back(),
            L"von WinLIRC: \"0000000000000001 00 VOL_UP demo\" -> im Einstellungsfenster angezeigt");
  EXPECT_EQ(link.ports, std::vector<std::uint16_t>(3, kWinLircPort)) << "every attempt goes where the log says";
}

TEST_F(PressFlowTest, TheLogNamesTheSystemsReasonForAFailedConnectAndABrokenConnection) {
  struct ReasonCase {
    const char* behaviour;
    bool connectedFirst;
    ConnectionNews news;
    std::wstring line;
  };
  const std::wstring noConnection = L"WinLIRC: keine Verbindung (l\u00e4uft es und nimmt es Verbindungen auf Port " +
                                    std::to_wstring(kWinLircPort) + L" an?)";
  const ReasonCase cases[] = {
      {"nothing listens", false, {ConnectionEvent::kConnect, kConnectionRefused}, noConnection + L"; Fehler 10061"},
      {"no answer in time", false, {ConnectionEvent::kConnect, 10060}, noConnection + L"; Fehler 10060"},
      {"ended in good order", true, {ConnectionEvent::kClose, 0}, L"WinLIRC hat die Verbindung beendet"},
      {"reset by the peer", true, {ConnectionEvent::kClose, 10054},
       L"WinLIRC hat die Verbindung beendet; Fehler 10054"},
  };
  for (const ReasonCase& c : cases) {
    RecordingLog log{true};
    FakeLink link;
    PressFlow flow(link, link, host_, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log);
    flow.Connect();
    if (c.connectedFirst) Tell(flow, News::kConnected);
    Tell(flow, c.news);
    const std::vector<std::wstring> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << c.behaviour;
  }
}

// What a user's second start shows of the module: the last button that
// came, what it sent or why it sent nothing, and when.
TEST_F(PressFlowTest, TheLastPressIsKeptWithWhatBecameOfItAndWhenWhetherOrNotItSentAnything) {
  struct LastCase {
    const char* behaviour;
    const char* line;
    std::wstring button;
    std::wstring command;  // empty: nothing sent, for `why`
    SentNothing why;
    bool aPress = true;  // else the last press, and its time, stay
  };
  const LastCase cases[] = {
      {"sent", "0000000000000001 00 VOL_UP demo\n", L"VOL_UP", L"CtrlLauter", SentNothing::kButtonUnassigned},
      {"a button no function has", "0000000000000009 00 MUTE demo\n", L"MUTE", L"", SentNothing::kButtonUnassigned},
      {"a repeat of a button that acts on its first event only", "0000000000000003 01 STOP demo\n", L"STOP", L"",
       SentNothing::kRepeatOfFirstPressOnly},
      {"a line that is no event leaves the last press as it was", "BEGIN\n", L"STOP", L"",
       SentNothing::kRepeatOfFirstPressOnly, false},
      {"sent again after presses that sent nothing", "0000000000000002 00 7 demo\n", L"7", L"CtrlNumberClick|7",
       SentNothing::kButtonUnassigned},
  };
  EXPECT_TRUE(flow_.LastPressed().button.empty()) << "before the first";
  std::chrono::system_clock::time_point pressed;
  for (const LastCase& c : cases) {
    const auto before = std::chrono::system_clock::now();
    Arrive(c.line);
    const auto after = std::chrono::system_clock::now();
    if (c.aPress) pressed = before;
    const LastPress last = flow_.LastPressed();
    EXPECT_EQ(last.button, c.button) << c.behaviour;
    EXPECT_EQ(last.command, c.command) << c.behaviour;
    if (c.command.empty()) {
      EXPECT_EQ(last.whyNothing, c.why) << c.behaviour;
    }
    EXPECT_GE(last.at, pressed) << c.behaviour << ": the time of that press";
    EXPECT_LE(last.at, after) << c.behaviour;
  }
}

TEST_F(PressFlowTest, WithTheLogOffNoLineIsMade) {
  RecordingLog off;
  PressFlow flow(link_, link_, host_, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, off);
  ConnectAtOnce(flow);
  link_.unread.push_back("0000000000000001 00 VOL_UP demo\nBEGIN\n");
  Tell(flow, News::kData);
  EXPECT_TRUE(off.lines().empty());
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

}  // namespace
}  // namespace tastwerk

namespace tastwerk {
namespace {

// A module at a host that takes texts only when the test says so, behind a
// channel that holds as many as the real one, on the window's clock. A
// script plays what happens, one step a character:
//   b  a backlog: the channel is full, 64 lines wait behind it, and more
//      wait in the connection
//   w  WinLIRC sends 64 more presses, which wait in the connection
//   s  the channel says the host did not take a text at once
//   .  a second passes: the looks at a slow host and the host watch fire
//   t  the host takes one text
//   T  the host takes every text the channel holds, before the flow has
//      handed it the lines that wait behind them
//   e  the host takes every text, and what waited follows until nothing is
//      left
//   h  a write hangs: the same one is under way from now on
//   x  WinLIRC ends the connection with 300 presses of VOL_UP still in it
//   c  the window goes away
class SlowHostScene {
 public:
  explicit SlowHostScene(const KeyMap& keys)
      : flow_(link, link, host, keys, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log) {
    host.capacity = HostChannel::kMaxQueued;
    ConnectAtOnce(flow_);
  }

  void Play(std::string_view script) {
    for (const char step : script) {
      switch (step) {
        case 'b':
          WinLircSends(12);
          break;
        case 'w':
          WinLircSends(4);
          break;
        case 's':
          flow_.OnHostIsSlow();
          break;
        case '.':
          link.Pass(flow_, timing::kStuckHostLook);
          break;
        case 't':
          host.Take(1);
          flow_.Feed();
          break;
        case 'T':
          host.Take(host.sent.size());
          break;
        case 'e':
          TakeEverything();
          break;
        case 'h':
          host.writeUnderWay = 1 + host.WrittenCount();
          break;
        case 'x':
          for (int i = 0; i < 300; ++i) link.unread.push_back("0000000000000001 00 VOL_UP demo\n");
          Tell(flow_, News::kClosed);
          break;
        case 'c':
          flow_.Close();
          break;
        default:
          FAIL() << "no such step: " << step;
      }
    }
  }

  // The backlog in the connection was read past: the newest presses go.
  bool ReadPastTheHost() const { return link.unread.empty(); }
  bool Looking() const { return link.Runs(Timer::kStuckHostLook); }
  int SlowNoticesLogged() { return static_cast<int>(log.LinesStartingWith(german::log::kHostIsSlow).size()); }
  int Arrived(std::wstring_view command) const {
    return static_cast<int>(std::count(host.sent.begin(), host.sent.end(), command));
  }

  FakeSender host;
  FakeLink link;
  RecordingLog log{true};

 private:
  // In pieces of 16 lines, as a socket hands them over a read at a time.
  void WinLircSends(int pieces) {
    for (int piece = 0; piece < pieces; ++piece, nextLine_ += 16) link.unread.push_back(DigitLines(nextLine_, 16));
    ReadWhileTheSocketSaysDataWaits();
  }
  void ReadWhileTheSocketSaysDataWaits() {
    for (std::size_t before = 0; !link.unread.empty() && link.unread.size() != before;) {
      before = link.unread.size();
      Tell(flow_, News::kData);
    }
  }
  // As the channel's thread does: it asks for more whenever it has
  // delivered all it had.
  void TakeEverything() {
    do {
      host.Take(host.sent.size());
      flow_.Feed();
    } while (!host.Idle());
  }

  PressFlow flow_;
  int nextLine_ = 0;
};

// The scenes' looks at a slow host: as many as call it stuck, one fewer, and
// as many as pass in one tick of the host watch.
const std::string kStuck(timing::kLooksUntilStuck, '.');
const std::string kNotYetStuck(timing::kLooksUntilStuck - 1, '.');
const std::string kWatchTick(timing::kHostWatch / timing::kStuckHostLook, '.');

std::string Looks(int count) { return std::string(count, '.'); }

struct WatchCase {
  const char* behaviour;
  std::string script;
  bool expectReadPast;
  bool expectLooking;
  int expectSlowNoticesLogged;
};

TEST_F(PressFlowTest, ASlowHostIsLookedAtRegularlyAndCalledStuckAfterTheLooksUntilStuckInARowWithoutATextTaken) {
  std::string everyLookATextTaken = "bs";
  for (int look = 0; look <= timing::kLooksUntilStuck; ++look) everyLookATextTaken += ".t";
  const WatchCase cases[] = {
      {"the looks until stuck without a text taken: stuck, WinLIRC is read on", "bs" + kStuck, true, true, 1},
      {"one look fewer: not yet", "bs" + kNotYetStuck, false, true, 1},
      {"a text taken at every look: slow, never stuck", everyLookATextTaken + ".", false, true, 1},
      {"as many looks without a text, but not in a row", "bs" + kNotYetStuck + "t" + kNotYetStuck, false, true, 1},
      {"a notice while watched does not start the watch again",
       "bs" + Looks(timing::kLooksUntilStuck - 2) + "s" + Looks(2), true, true, 1},
      {"a host that took everything is no longer looked at", "bs..e.b" + kStuck, false, false, 1},
      {"the channel is empty, but lines still wait here: still looked at", "bstT.", false, true, 1},
      {"a second slow spell is watched like the first", "bs" + kStuck + "e.bs" + kStuck, true, true, 2},
      {"a new watch counts its looks afresh after one that ended early", "bs" + kNotYetStuck + "e.bs.", false, true,
       2},
      {"a new watch counts afresh after a stuck spell", "bs" + kStuck + "e.bs" + kNotYetStuck, false, true, 2},
      {"a new watch counts afresh after a recovered spell", "bs" + kStuck + "t.e.bs" + kNotYetStuck, false, true, 2},
      {"stuck again after recovering: the looks until stuck once more", "bs" + kStuck + "t.w" + kStuck, true, true,
       1},
      {"recovered: one look fewer without a text is not yet stuck", "bs" + kStuck + "t.w" + kNotYetStuck, false,
       true, 1},
      {"a write under way at two watch ticks: watched from the second", "bh" + kWatchTick + kWatchTick + kStuck, true,
       true, 1},
      {"the same, a look before it would be stuck", "bh" + kWatchTick + kWatchTick + kNotYetStuck, false, true, 1},
      {"after Close, neither a notice nor a hung write starts a watch", "bcsh" + kWatchTick + kWatchTick + kStuck,
       false, false, 0},
  };
  for (const WatchCase& c : cases) {
    SlowHostScene scene(keys_);
    scene.Play(c.script);
    EXPECT_EQ(scene.ReadPastTheHost(), c.expectReadPast) << c.behaviour << " (" << c.script << ")";
    EXPECT_EQ(scene.Looking(), c.expectLooking) << c.behaviour << " (" << c.script << ")";
    EXPECT_EQ(scene.SlowNoticesLogged(), c.expectSlowNoticesLogged) << c.behaviour << " (" << c.script << ")";
  }
}

struct EndCase {
  const char* behaviour;
  std::string script;  // up to the end of the connection
  int expectArrived;   // of the 300 presses the connection still held
};

// What the connection still held when WinLIRC ended it is kept whole,
// unless the host is stuck at that moment.
TEST_F(PressFlowTest, TheEndOfTheConnectionDropsPressesOnlyWhileTheHostIsStuck) {
  const EndCase cases[] = {
      {"not watched", "", 300},
      {"watched", "bs" + kNotYetStuck, 300},
      {"stuck", "bs" + kStuck, 0},
      {"recovered: the host took a text after it was stuck", "bs" + kStuck + "t.", 300},
      {"the host took everything between two looks after it was stuck", "bs" + kStuck + "e.", 300},
  };
  for (const EndCase& c : cases) {
    SlowHostScene scene(keys_);
    scene.Play(c.script);
    scene.Play("xe");
    EXPECT_EQ(scene.Arrived(L"CtrlLauter"), c.expectArrived) << c.behaviour << " (" << c.script << ")";
  }
}

}  // namespace
}  // namespace tastwerk

namespace tastwerk {
namespace {

// The end found while reading is posted to the window's thread; a post the
// system refuses must not leave the connection ended and never made again.
TEST_F(PressFlowTest, AnEndWhoseNoticeIsNotTakenIsStillEndedAndMadeAgain) {
  struct EndCase {
    const char* where;
    bool onTheChannelsThread;
  };
  for (const EndCase c :
       {EndCase{"read on the window's thread", false}, EndCase{"read on the channel's thread", true}}) {
    FakeSender host;
    FakeLink link;
    link.endNoticesGetThrough = false;
    PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log_);
    ConnectAtOnce(flow);
    link.ended = true;
    if (c.onTheChannelsThread) {
      std::thread([&] { flow.Feed(); }).join();
      EXPECT_TRUE(link.reconnectDelays.empty()) << c.where << ": nothing ends it yet";
      flow.OnHostWatchTick();  // the window's next look
    } else {
      Tell(flow, News::kData);
    }
    EXPECT_EQ(link.endsTold, 1) << c.where;
    EXPECT_EQ(link.closes, 1) << c.where << ": the connection is ended";
    EXPECT_EQ(link.reconnectDelays, testing::DoublingReconnectDelays(1)) << c.where << ": and made again";
  }
}

// An end that was taken up at the window's look is done with: the looks
// after it leave the connection made since alone.
TEST_F(PressFlowTest, AfterAnUntoldEndIsTakenUpTheConnectionMadeSinceStays) {
  FakeSender host;
  FakeLink link;
  link.endNoticesGetThrough = false;
  PressFlow flow(link, link, host, keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, log_);
  ConnectAtOnce(flow);
  link.ended = true;
  std::thread([&] { flow.Feed(); }).join();
  flow.OnHostWatchTick();
  ASSERT_EQ(link.closes, 1);

  link.ended = false;
  flow.OnTimer(Timer::kReconnect);
  Tell(flow, News::kConnected);
  for (int tick = 0; tick < 3; ++tick) flow.OnHostWatchTick();
  EXPECT_EQ(link.closes, 1) << "the new connection is not ended";
  EXPECT_EQ(link.reconnectDelays, testing::DoublingReconnectDelays(1));
  link.unread.push_back("0000000000000001 00 VOL_UP demo\n");
  flow.Feed();
  EXPECT_EQ(host.sent, std::vector<std::wstring>{L"CtrlLauter"}) << "and its presses arrive";
}

// Behind a stuck host the connection is read on at every look; while it is
// being made again, a socket not yet connected would read as ended.
TEST_F(PressFlowTest, ReadingPastAStuckHostWaitsUntilANewConnectionIsKnownToBeConnected) {
  host_.capacity = 1;
  Arrive(DigitLines(0, 1 + PressFlow::kMaxWaitingLines));
  flow_.OnHostIsSlow();
  for (int look = 1; look <= timing::kLooksUntilStuck; ++look) flow_.OnTimer(Timer::kStuckHostLook);
  Tell(flow_, News::kClosed);  // WinLIRC went away
  flow_.OnTimer(Timer::kReconnect);  // the next connection is on its way
  link_.unread.push_back(DigitLines(0, 1));
  const int reads = link_.reads;
  flow_.OnTimer(Timer::kStuckHostLook);
  EXPECT_EQ(link_.reads, reads);
  EXPECT_EQ(link_.endsTold, 0);
  Tell(flow_, News::kConnected);
  flow_.OnTimer(Timer::kStuckHostLook);
  EXPECT_TRUE(link_.unread.empty()) << "read on once it is connected";
}

}  // namespace
}  // namespace tastwerk
