#include "host/host_channel.h"

#include "fake_host_port.h"
#include "recording_log.h"
#include "texts/german.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tastwerk {
namespace {

using ms = std::chrono::milliseconds;

// Nothing tells when a thread has not done something; a moment of real time
// is its chance to show that it would.
void GiveTheThreadAChanceToWrite() { std::this_thread::sleep_for(ms{100}); }

// Once closed, the channel's thread ends, and lets go of the port it holds:
// after that, nothing more can be written. `holders`: who else holds the
// port (the test, and the channel while it exists).
bool WaitUntilTheChannelsThreadHasEnded(const std::shared_ptr<FakeHostPort>& port, long holders = 1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (port.use_count() > holders) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Until the channel's thread sleeps with nothing to do: every text it was
// given is written by then.
bool WaitUntilTheChannelSleeps(FakeHostPort& port) {
  return port.WaitFor([](const FakeHostPort& p) { return p.asleep(); });
}

TEST(BuildFrame, HandleThenBarThenPayloadWithSignedHandles) {
  EXPECT_EQ(BuildFrame(786, L"CtrlNumberClick|7"), L"786|CtrlNumberClick|7");
  EXPECT_EQ(BuildFrame(0, L"Register"), L"0|Register");
  // A handle at or above 2^31 is the negative signed 32-bit value.
  EXPECT_EQ(BuildFrame(static_cast<std::int32_t>(0x80000000u), L"x"), L"-2147483648|x");
  EXPECT_EQ(BuildFrame(static_cast<std::int32_t>(0xFFFFFFFEu), L"x"), L"-2|x");
}

struct PollCase {
  const char* behaviour;
  int pollsUntilTaken;
  ms pollCost;
  ms expectedWait;
  int expectedPolls;
  int expectedSlowNotices;  // the window thread is told once a text
};

// A host that answers no poll within the whole bound.
constexpr ms kNeverAnswers = 20 * timing::kEmptyWindowWait;

// How often a host that never empties its window is asked within the bound
// when each answer takes `answer`: at once, then a poll interval after each
// answer, as long as an answer as slow as that would still come in time.
int PollsWithinTheBound(ms answer) {
  return 1 + static_cast<int>((timing::kEmptyWindowWait - answer - ms{1}) / (answer + timing::kHostPoll));
}

TEST(HostChannel, WaitsUntilTheHostHasTakenThePreviousTextButNoLongerThanTheClockAllows) {
  const ms bound = timing::kEmptyWindowWait;
  const PollCase cases[] = {
      {"host empties at once", 0, ms{0}, ms{0}, 1, 0},
      {"host empties after three polls", 3, ms{0}, 3 * timing::kHostPoll, 4, 1},
      {"host never empties: a poll each interval until the bound", -1, ms{0}, bound,
       static_cast<int>(bound / timing::kHostPoll), 1},
      // Counted in polls, as many answers of 400 ms would hold one text for
      // minutes.
      {"host never empties and answers each poll slowly", -1, ms{400}, bound, PollsWithinTheBound(ms{400}), 1},
      // A round of a poll interval and 3 ms need not divide the bound: the
      // last pause is shorter, so that the write comes at the bound exactly.
      {"host never empties and answers each poll in 3 ms", -1, ms{3}, bound, PollsWithinTheBound(ms{3}), 1},
      {"host does not answer at all, for either text", -1, kNeverAnswers, bound, 1, 2},
  };
  for (const PollCase& c : cases) {
    auto host = std::make_shared<FakeHostPort>();
    host->pollsUntilTaken = c.pollsUntilTaken;
    host->pollCost = c.pollCost;
    HostChannel channel(host, 42, NoLog());
    channel.Send(L"first");
    channel.Send(L"second");
    ASSERT_TRUE(host->WaitForWrites(2)) << c.behaviour;
    const std::vector<FakeHostPort::Write> writes = host->writes();
    EXPECT_EQ(writes[0].frame, L"42|first") << c.behaviour;
    EXPECT_EQ(writes[1].frame, L"42|second") << c.behaviour;
    EXPECT_EQ(writes[1].waited, c.expectedWait) << c.behaviour;
    EXPECT_EQ(writes[1].polls, c.expectedPolls) << c.behaviour;
    EXPECT_EQ(host->slowNotices(), c.expectedSlowNotices) << c.behaviour;
  }
}

TEST(HostChannel, AWriteTheHostHoldsUpIsWaitedForAndNeverRepeatedAndTheRestFollowInOrder) {
  auto host = std::make_shared<FakeHostPort>();
  host->SetHoldWrites(true);  // the host is busy for as long as the test likes
  HostChannel channel(host, 7, NoLog());
  channel.Send(L"Register");
  ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
  // The sender never waits for the host: these go straight into the queue.
  for (const wchar_t* text : {L"a", L"b", L"c"}) channel.Send(text);
  EXPECT_EQ(host->writesBegun(), 1);
  host->SetHoldWrites(false);
  ASSERT_TRUE(host->WaitForWrites(4));
  EXPECT_EQ(host->frames(), (std::vector<std::wstring>{L"7|Register", L"7|a", L"7|b", L"7|c"}));
  EXPECT_EQ(host->writesBegun(), 4) << "each text is written exactly once";
  // Counted once the write has returned, just after the host saw it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (channel.WrittenCount() < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(channel.WrittenCount(), 4u);
}

TEST(HostChannel, AFullQueueHasNoRoomUntilATextLeavesIt) {
  auto host = std::make_shared<FakeHostPort>();
  host->SetHoldWrites(true);
  HostChannel channel(host, 7, NoLog());
  channel.Send(L"in flight");
  ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
  for (std::size_t i = 0; i < HostChannel::kMaxQueued; ++i) {
    EXPECT_TRUE(channel.HasRoom());
    channel.Send(L"t" + std::to_wstring(i));
  }
  EXPECT_FALSE(channel.HasRoom());
  EXPECT_FALSE(channel.HasRoom());
  channel.Send(L"beyond the bound");  // a caller that did not ask: dropped
  host->SetHoldWrites(false);
  ASSERT_TRUE(WaitUntilTheChannelSleeps(*host));
  std::vector<std::wstring> expected{L"7|in flight"};
  for (std::size_t i = 0; i < HostChannel::kMaxQueued; ++i) expected.push_back(L"7|t" + std::to_wstring(i));
  EXPECT_EQ(host->frames(), expected);
  EXPECT_TRUE(channel.HasRoom());
}

TEST(HostChannel, AfterCloseNothingMoreIsWrittenThanTheWriteAlreadyUnderWay) {
  auto host = std::make_shared<FakeHostPort>();
  host->SetHoldWrites(true);
  {
    HostChannel channel(host, 7, NoLog());
    channel.Send(L"under way");
    channel.Send(L"waiting");
    ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
    channel.Close();  // "AppClose" while the host holds the first write up
    channel.Send(L"after close");
    host->SetHoldWrites(false);
  }
  ASSERT_TRUE(WaitUntilTheChannelsThreadHasEnded(host));
  EXPECT_EQ(host->frames(), std::vector<std::wstring>{L"7|under way"});
}

TEST(HostChannel, NoWriteBeginsOnceCloseHasReturned) {
  auto host = std::make_shared<FakeHostPort>();
  // The channel's thread has seen the channel open and is about to write
  // when it loses the processor, and "AppClose" comes meanwhile.
  host->SetHoldHandOver(true);
  HostChannel channel(host, 7, NoLog());
  channel.Send(L"decided on");
  ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
  std::atomic<bool> closed = false;
  std::thread closer([&] {
    channel.Close();
    host->NoteCloseReturned();
    closed = true;
  });
  GiveTheThreadAChanceToWrite();
  EXPECT_FALSE(closed) << "Close waits for the write being handed over";
  host->SetHoldHandOver(false);
  closer.join();
  ASSERT_TRUE(host->WaitForWrites(1));
  EXPECT_FALSE(host->writes()[0].afterClose);
}

// The channel's thread looks at "closed" once more after the host said its
// window is empty: a Close that came while the host was answering has
// returned before the write could begin.
TEST(HostChannel, NoWriteBeginsWhenCloseReturnsWhileTheHostIsAnsweringWhetherItsWindowIsEmpty) {
  auto host = std::make_shared<FakeHostPort>();
  host->SetHoldPolls(true);
  {
    HostChannel channel(host, 7, NoLog());
    channel.Send(L"found free after Close");
    ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.pollsBegun_ == 1; }));
    channel.Close();
    host->NoteCloseReturned();
    host->SetHoldPolls(false);  // the window is empty
  }
  ASSERT_TRUE(WaitUntilTheChannelsThreadHasEnded(host));
  EXPECT_EQ(host->writesBegun(), 0);
  EXPECT_TRUE(host->frames().empty());
}

// A write is numbered from its start until it has returned, and each write
// has a number of its own: the host watch compares two of them a tick apart.
TEST(HostChannel, TheWriteUnderWayIsNumberedUntilItReturnsAndNoneIsWhileTheChannelIsIdle) {
  auto host = std::make_shared<FakeHostPort>();
  host->SetHoldWrites(true);
  HostChannel channel(host, 7, NoLog());
  EXPECT_EQ(channel.WriteUnderWayNumber(), 0u) << "nothing written yet";
  channel.Send(L"first");
  ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
  EXPECT_EQ(channel.WriteUnderWayNumber(), 1u);
  host->SetHoldWrites(false);
  ASSERT_TRUE(WaitUntilTheChannelSleeps(*host));
  EXPECT_EQ(channel.WriteUnderWayNumber(), 0u) << "an idle host is not inside a write";
  host->SetHoldWrites(true);
  channel.Send(L"second");
  ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 2; }));
  EXPECT_EQ(channel.WriteUnderWayNumber(), 2u) << "a new write, not the one before";
  host->SetHoldWrites(false);
}

TEST(HostChannel, SaysTheHostIsSlowWhenTextsFillTheQueueAndNeverOnceClosed) {
  {
    // A host that takes each text at the first poll but holds each write
    // up: only the full queue tells.
    auto host = std::make_shared<FakeHostPort>();
    host->SetHoldWrites(true);
    HostChannel channel(host, 7, NoLog());
    channel.Send(L"in flight");
    ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
    for (std::size_t i = 0; i < HostChannel::kMaxQueued; ++i) channel.Send(L"t" + std::to_wstring(i));
    EXPECT_EQ(host->slowNotices(), 0);
    host->SetHoldWrites(false);
    ASSERT_TRUE(host->WaitForWrites(1 + HostChannel::kMaxQueued));
    EXPECT_EQ(host->slowNotices(), 1);
  }
  {
    // The host's answer to a poll is still under way when the window goes.
    auto host = std::make_shared<FakeHostPort>();
    host->HoldText();
    host->pollsUntilTaken = -1;
    host->SetHoldPolls(true);
    HostChannel channel(host, 7, NoLog());
    channel.Send(L"held");
    ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.pollsBegun_ == 1; }));
    channel.Close();
    host->SetHoldPolls(false);
    ASSERT_TRUE(WaitUntilTheChannelsThreadHasEnded(host, 2));
    EXPECT_EQ(host->slowNotices(), 0) << "the window may be gone";
    EXPECT_TRUE(host->frames().empty());
  }
}

TEST(HostChannel, ClosingWhileAWaitForTheHostIsUnderWayEndsItWithoutWriting) {
  auto host = std::make_shared<FakeHostPort>();
  host->pollsUntilTaken = -1;
  host->HoldText();
  host->SetHoldPauses(true);
  HostChannel channel(host, 7, NoLog());
  channel.Send(L"never written");
  ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.pausesBegun_ == 1; }));
  channel.Close();
  channel.Send(L"nor this");
  host->SetHoldPauses(false);
  ASSERT_TRUE(WaitUntilTheChannelsThreadHasEnded(host, 2));
  EXPECT_TRUE(host->frames().empty());
}

TEST(HostChannel, GoingAwayDoesNotWaitForAWriteThatAHungHostHoldsUp) {
  auto host = std::make_shared<FakeHostPort>();
  host->SetHoldWrites(true);
  {
    HostChannel channel(host, 7, NoLog());
    channel.Send(L"held");
    channel.Send(L"behind it");
    ASSERT_TRUE(host->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 1; }));
  }  // would never return if it waited for the thread
  host->SetHoldWrites(false);
  ASSERT_TRUE(host->WaitForWrites(1));
  EXPECT_EQ(host->frames(), std::vector<std::wstring>{L"7|held"});
}

// Hands the channel one batch of texts a call, as the module's presses come
// from WinLIRC, and records what the channel was doing when it asked.
class BatchFeeder final : public Feeder {
 public:
  BatchFeeder(HostChannel& channel, std::vector<std::vector<std::wstring>> batches)
      : channel_(channel), batches_(std::move(batches)) {}

  void Feed() override {
    std::unique_lock lock(mutex_);
    ++feeds_;
    if (!channel_.Idle()) ++feedsWhileBusy_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holdFeeds_; });
    if (next_ < batches_.size()) {
      for (const std::wstring& text : batches_[next_]) channel_.Send(text);
      ++next_;
    }
  }
  void HoldFeeds(bool hold) {
    std::lock_guard lock(mutex_);
    holdFeeds_ = hold;
    changed_.notify_all();
  }
  bool WaitForFeeds(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return feeds_ >= count; });
  }
  int feeds() {
    std::lock_guard lock(mutex_);
    return feeds_;
  }
  int feedsWhileBusy() {
    std::lock_guard lock(mutex_);
    return feedsWhileBusy_;
  }

 private:
  HostChannel& channel_;
  const std::vector<std::vector<std::wstring>> batches_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  int feeds_ = 0;
  int feedsWhileBusy_ = 0;
  bool holdFeeds_ = false;
};

TEST(HostChannel, ItsThreadAsksTheFeederForTextsWhenItHasDeliveredAllAndSleepsWhenThereAreNone) {
  auto host = std::make_shared<FakeHostPort>();
  host->pollsUntilTaken = 2;  // each text waits a little for the one before
  HostChannel channel(host, 7, NoLog());
  BatchFeeder feeder(channel, {{L"a", L"b", L"c"}, {}, {L"d"}});
  channel.Send(L"Register");  // sent from elsewhere: wakes the thread
  channel.StartFeeding(feeder);
  const auto asleep = [](const FakeHostPort& port) { return port.asleep(); };
  ASSERT_TRUE(host->WaitForWrites(4));
  // The second batch is empty; woken (as by the socket), the thread asks
  // again, and the third comes in.
  host->Wake();
  ASSERT_TRUE(host->WaitForWrites(5));
  EXPECT_EQ(host->frames(), (std::vector<std::wstring>{L"7|Register", L"7|a", L"7|b", L"7|c", L"7|d"}));
  EXPECT_EQ(feeder.feedsWhileBusy(), 0) << "asked only once every text was written";
  // Nothing more to feed: the thread sleeps instead of asking again.
  ASSERT_TRUE(host->WaitFor(asleep));
  const int feeds = feeder.feeds();
  GiveTheThreadAChanceToWrite();
  EXPECT_EQ(feeder.feeds(), feeds);
}

TEST(HostChannel, CloseWaitsForAFeedUnderWayAndNoneBeginsAfterIt) {
  auto host = std::make_shared<FakeHostPort>();
  HostChannel channel(host, 7, NoLog());
  BatchFeeder feeder(channel, {{L"sent while closing"}});
  feeder.HoldFeeds(true);
  channel.StartFeeding(feeder);
  ASSERT_TRUE(feeder.WaitForFeeds(1));
  std::atomic<bool> closed = false;
  std::thread closer([&] {
    channel.Close();
    closed = true;
  });
  GiveTheThreadAChanceToWrite();
  EXPECT_FALSE(closed) << "the feeder may still use what the window owns";
  feeder.HoldFeeds(false);
  closer.join();
  ASSERT_TRUE(WaitUntilTheChannelsThreadHasEnded(host, 2));
  EXPECT_EQ(feeder.feeds(), 1);
  EXPECT_TRUE(host->frames().empty()) << "closed: what the feeder sent is dropped";
}

}  // namespace
}  // namespace tastwerk

namespace tastwerk {
namespace {

TEST(HostChannel, TheLogSaysHowLongEachTextWaitedAndWhenTheHostWasSlowOrSilent) {
  auto host = std::make_shared<FakeHostPort>();
  host->pollsUntilTaken = 3;
  auto log = std::make_shared<RecordingLog>(true);
  {
    HostChannel channel(host, 7, log);
    channel.Send(L"Register");
    channel.Send(L"CtrlStop");
    ASSERT_TRUE(host->WaitForWrites(2));
    host->pollsUntilTaken = -1;
    channel.Send(L"CtrlLauter");  // the host never takes "CtrlStop"
    ASSERT_TRUE(host->WaitForWrites(3));
    host->pollCost = kNeverAnswers;
    channel.Send(L"CtrlLeiser");  // the host stops answering at all
    ASSERT_TRUE(host->WaitForWrites(4));
  }
  const std::vector<std::wstring> lines = log->lines();
  const std::wstring bound = german::log::Seconds(timing::kEmptyWindowWait);
  EXPECT_EQ(lines, (std::vector<std::wstring>{
                       L"an Klangbolt 6: \"7|Register\", sein Fenster leer nach 0 ms",
                       L"an Klangbolt 6: \"7|CtrlStop\", sein Fenster leer nach 30 ms",
                       L"an Klangbolt 6: \"7|CtrlLauter\", \u00fcber den Text geschrieben, den es in " + bound +
                           L" nicht angenommen hat",
                       L"an Klangbolt 6: \"7|CtrlLeiser\", geschrieben, obwohl Klangbolt 6 " + bound +
                           L" lang nicht geantwortet hat; es ist besch\u00e4ftigt oder h\u00e4ngt",
                   }));
}

}  // namespace
}  // namespace tastwerk
