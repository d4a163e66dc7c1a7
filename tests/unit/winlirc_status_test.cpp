#include "winlirc/winlirc_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tastwerk {
namespace {

struct StatusCase {
  const char* behaviour;
  const wchar_t* path;
  WinLircStart outcome;
  int failures;
  bool connected;
  WinLircState expected;
};

TEST(WinLircStatus, SaysWhatAUserNeedsToKnowFirst) {
  const wchar_t* kPath = L"C:\\WinLIRC\\winlirc.exe";
  const StatusCase cases[] = {
      {"nothing chosen", L"", WinLircStart::kNotFound, 3, false, WinLircState::kNoProgramChosen},
      {"chosen program missing", kPath, WinLircStart::kNotFound, 3, false, WinLircState::kProgramMissing},
      {"just started", kPath, WinLircStart::kStarted, 0, false, WinLircState::kStarting},
      {"started, still coming up", kPath, WinLircStart::kStarted, kAttemptsWhileStarting - 1, false,
       WinLircState::kStarting},
      {"started, but never listens", kPath, WinLircStart::kStarted, kAttemptsWhileStarting, false,
       WinLircState::kNoConnection},
      {"ran before, does not listen", kPath, WinLircStart::kAlreadyRunning, 1, false, WinLircState::kNoConnection},
      {"connected", kPath, WinLircStart::kStarted, 2, true, WinLircState::kConnected},
      {"connected to whatever listens, nothing chosen", L"", WinLircStart::kNotFound, 0, true,
       WinLircState::kConnected},
      {"refused by the system", kPath, WinLircStart::kRefused, 0, false, WinLircState::kRefused},
      {"refused, however long it is tried", kPath, WinLircStart::kRefused, 3 * kAttemptsWhileStarting, false,
       WinLircState::kRefused},
      {"refused, but a WinLIRC started by hand listens", kPath, WinLircStart::kRefused, 2, true,
       WinLircState::kConnected},
  };
  for (const StatusCase& c : cases) {
    WinLircStatus status;
    status.Started(c.path, c.outcome);
    for (int i = 0; i < c.failures; ++i) status.NotConnected();
    if (c.connected) status.Connected();
    EXPECT_EQ(status.state(), c.expected) << c.behaviour;
  }
}

TEST(WinLircStatus, FollowsTheConnectionAndAProgramChosenAgain) {
  WinLircStatus status;
  status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kStarted);
  status.Connected();
  EXPECT_EQ(status.state(), WinLircState::kConnected);
  status.NotConnected();  // the connection ended; nothing is being started
  EXPECT_EQ(status.state(), WinLircState::kNoConnection);
  for (int i = 0; i < kAttemptsWhileStarting; ++i) status.NotConnected();
  EXPECT_EQ(status.state(), WinLircState::kNoConnection);
  status.Started(L"C:\\y\\winlirc.exe", WinLircStart::kStarted);  // the user picked it again
  EXPECT_EQ(status.state(), WinLircState::kStarting);
}

TEST(WinLircStatus, AConnectionThatEndsIsNoStartAndOnlyAStartIsSaidAsOne) {
  struct DropCase {
    const char* behaviour;
    WinLircStart outcome;
  };
  for (const DropCase& c : {DropCase{"a WinLIRC we started", WinLircStart::kStarted},
                            DropCase{"a WinLIRC that ran before us", WinLircStart::kAlreadyRunning}}) {
    WinLircStatus status;
    status.Started(L"C:\\x\\winlirc.exe", c.outcome);
    status.Connected();
    std::vector<WinLircState> seen{status.state()};
    for (int attempt = 0; attempt <= kAttemptsWhileStarting; ++attempt) {
      status.NotConnected();  // the end, then every attempt that fails
      seen.push_back(status.state());
    }
    status.Connected();
    seen.push_back(status.state());
    std::vector<WinLircState> expected(seen.size(), WinLircState::kNoConnection);
    expected.front() = expected.back() = WinLircState::kConnected;
    EXPECT_EQ(seen, expected) << c.behaviour << ": never \"wird gestartet\"";
  }
  // A crash is mended by a new start, which is said until it is reached.
  WinLircStatus status;
  status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kStarted);
  status.Connected();
  status.NotConnected();
  status.Ended(WinLircEnd::kCrashed);
  EXPECT_EQ(status.state(), WinLircState::kStarting) << "a new start is due";
  status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kStarted);
  status.NotConnected();
  EXPECT_EQ(status.state(), WinLircState::kStarting) << "started again, not reached yet";
  status.Connected();
  status.NotConnected();
  EXPECT_EQ(status.state(), WinLircState::kNoConnection) << "reached after the new start";
}

TEST(WinLircStatus, ARefusedStartIsSaidUntilAnotherProgramIsChosen) {
  WinLircStatus status;
  status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kRefused);
  status.Connected();  // a WinLIRC the user started by hand
  EXPECT_EQ(status.state(), WinLircState::kConnected);
  status.NotConnected();
  EXPECT_EQ(status.state(), WinLircState::kRefused) << "the chosen file still cannot be started";
  status.Started(L"C:\\y\\winlirc.exe", WinLircStart::kStarted);  // the user picked the real one
  EXPECT_EQ(status.state(), WinLircState::kStarting);
  status.Started(L"C:\\z\\winlirc.exe", WinLircStart::kRefused);
  EXPECT_EQ(status.state(), WinLircState::kRefused) << "a start that did not happen is never \"wird gestartet\"";
}

TEST(WinLircStatus, AWinLircWeStartedThatEndedIsSaidUntilItRunsAgain) {
  struct EndCase {
    WinLircEnd how;
    WinLircState shown;
  };
  for (const EndCase c : {EndCase{WinLircEnd::kByUser, WinLircState::kEndedByUser},
                          EndCase{WinLircEnd::kAtItsStart, WinLircState::kEndedAtItsStart},
                          EndCase{WinLircEnd::kCrashed, WinLircState::kStarting},
                          EndCase{WinLircEnd::kCrashedTooOften, WinLircState::kCrashedTooOften}}) {
    WinLircStatus status;
    status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kStarted);
    status.Connected();
    status.Ended(c.how);
    status.NotConnected();
    for (int attempt = 0; attempt <= kAttemptsWhileStarting; ++attempt) status.NotConnected();
    EXPECT_EQ(status.state(), c.shown) << "not \"keine Verbindung\": what became of it says more";
    status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kStarted);
    EXPECT_EQ(status.state(), WinLircState::kStarting) << "started again";
  }
  EXPECT_EQ(StatusText(WinLircState::kEndedByUser), L"WinLIRC: beendet");
  EXPECT_EQ(StatusText(WinLircState::kEndedAtItsStart), L"WinLIRC: gleich nach dem Start beendet");
}

// The connection's news as the window's thread hears it, with the system's
// reason: what the status makes of it, and the reason it keeps for a row
// to decide by.
TEST(WinLircStatus, TheConnectionsNewsAndItsReasonDecideTheStatus) {
  struct NewsCase {
    const char* behaviour;
    std::vector<ConnectionNews> heard;
    bool tellsTheStatus;  // of the last news
    WinLircState expected;
    std::uint32_t reason;
  };
  const ConnectionNews connected{ConnectionEvent::kConnect, 0};
  const ConnectionNews refused{ConnectionEvent::kConnect, 10061};
  const NewsCase cases[] = {
      {"a connect that succeeded", {connected}, true, WinLircState::kConnected, 0},
      {"a connect refused, just after the start", {refused}, true, WinLircState::kStarting, 10061},
      {"refused as often as a start may take", std::vector<ConnectionNews>(kAttemptsWhileStarting, refused), true,
       WinLircState::kNoConnection, 10061},
      {"bytes to read say nothing of the status", {connected, {ConnectionEvent::kData, 0}}, false,
       WinLircState::kConnected, 0},
      {"an end in good order", {connected, {ConnectionEvent::kClose, 0}}, true, WinLircState::kNoConnection, 0},
      {"a connection reset", {connected, {ConnectionEvent::kClose, 10054}}, true, WinLircState::kNoConnection, 10054},
      {"connected again after a refusal", {refused, connected}, true, WinLircState::kConnected, 0},
  };
  for (const NewsCase& c : cases) {
    WinLircStatus status;
    status.Started(L"C:\\x\\winlirc.exe", WinLircStart::kStarted);
    bool told = false;
    for (const ConnectionNews& news : c.heard) told = status.Heard(news);
    EXPECT_EQ(told, c.tellsTheStatus) << c.behaviour;
    EXPECT_EQ(status.state(), c.expected) << c.behaviour;
    EXPECT_EQ(status.facts().reason, c.reason) << c.behaviour;
  }
}

TEST(WinLircStatus, EveryStateIsOneRowWithAShortGermanLineOfItsOwn) {
  std::vector<WinLircState> seen;
  for (const WinLircStatusRow& row : kWinLircStatusRows) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), row.state), 0) << "one row per state";
    seen.push_back(row.state);
    EXPECT_EQ(StatusText(row.state), row.text);
    EXPECT_EQ(row.text.substr(0, 9), L"WinLIRC: ");
    EXPECT_LE(row.text.size(), 40u) << "it must fit beside the save button";
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(WinLircState::kNoConnection) + 1) << "every state has its row";
  EXPECT_TRUE(kWinLircStatusRows.back().holds(WinLircFacts{})) << "the last row holds when no other does";
  EXPECT_EQ(StatusText(WinLircState::kConnected), L"WinLIRC: verbunden");
  EXPECT_EQ(StatusText(WinLircState::kRefused), L"WinLIRC: kann nicht gestartet werden");
}

}  // namespace
}  // namespace tastwerk
