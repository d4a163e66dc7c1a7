#include "host/host_channel.h"

#include "fake_host.h"
#include "host/frame.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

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
  int expectedWaits;
};

TEST(SendToHost, WaitsUntilTheHostHasTakenThePreviousTextButNoLongerThan255Polls) {
  const PollCase cases[] = {
      {"host empties at once", 0, 0},
      {"host empties after three polls", 3, 3},
      {"host never empties", -1, HostChannel::kMaxPolls},
  };
  for (const PollCase& c : cases) {
    FakeHost host;
    host.pollsUntilTaken = c.pollsUntilTaken;
    HostChannel channel(host, 42);
    channel.SendToHost(L"first");
    channel.SendToHost(L"second");
    ASSERT_EQ(host.written, (std::vector<std::wstring>{L"42|first", L"42|second"})) << c.behaviour;
    EXPECT_EQ(host.waitsBeforeWrite, (std::vector<int>{0, c.expectedWaits})) << c.behaviour;
  }
}

TEST(SendToHost, NeverPollsAfterTheLastWait) {
  FakeHost host;
  host.pollsUntilTaken = -1;
  host.HoldText();
  HostChannel channel(host, 1);
  channel.SendToHost(L"x");
  EXPECT_EQ(host.waits, HostChannel::kMaxPolls);
  EXPECT_EQ(host.polls, HostChannel::kMaxPolls);
}

TEST(SendToHost, TextsSentWhileAnotherWaitsGoBehindItInOrder) {
  FakeHost host;
  host.pollsUntilTaken = 3;
  HostChannel channel(host, 7);
  int depth = 0;
  host.duringWait = [&](int wait) {
    // A button handler running inside the wait sends too.
    ++depth;
    if (wait <= 4) channel.SendToHost(L"nested" + std::to_wstring(wait));
    EXPECT_EQ(depth, 1) << "sends must never nest";
    --depth;
  };
  channel.SendToHost(L"1");
  channel.SendToHost(L"2");
  EXPECT_EQ(host.written, (std::vector<std::wstring>{L"7|1", L"7|2", L"7|nested1", L"7|nested2", L"7|nested3",
                                                     L"7|nested4"}));
  EXPECT_EQ(channel.QueuedCount(), 0u);
}

TEST(SendToHost, AStalledHostFillsTheQueueToItsBoundAndTheNewestAreDropped) {
  FakeHost host;
  host.pollsUntilTaken = -1;
  HostChannel channel(host, 7);
  host.duringWait = [&](int wait) {
    if (wait == 1) {
      for (int i = 0; i < 100; ++i) channel.SendToHost(L"t" + std::to_wstring(i));
      EXPECT_EQ(channel.QueuedCount(), HostChannel::kMaxQueued);
    }
  };
  channel.SendToHost(L"a");
  channel.SendToHost(L"b");  // waits on "a", which the host never takes
  ASSERT_EQ(host.written.size(), 2 + HostChannel::kMaxQueued);
  EXPECT_EQ(host.written[2], L"7|t0");
  EXPECT_EQ(host.written.back(), L"7|t63");
  EXPECT_EQ(channel.DroppedCount(), 100 - HostChannel::kMaxQueued);
}

TEST(SendToHost, SaysWhenTheOutermostDeliveryIsDone) {
  FakeHost host;
  host.pollsUntilTaken = 2;
  HostChannel channel(host, 7);
  std::vector<std::size_t> idleWithWritten;
  channel.SetOnIdle([&] { idleWithWritten.push_back(host.written.size()); });
  host.duringWait = [&](int wait) {
    if (wait == 1) channel.SendToHost(L"nested");  // no idle call from inside
  };
  channel.SendToHost(L"a");
  channel.SendToHost(L"b");
  EXPECT_EQ(idleWithWritten, (std::vector<std::size_t>{1, 3}));
  channel.Close();
  channel.SendToHost(L"closed");
  EXPECT_EQ(idleWithWritten.size(), 2u);
}

TEST(SendToHost, NothingIsWrittenOnceTheChannelClosesInsideAWait) {
  FakeHost host;
  host.pollsUntilTaken = -1;
  HostChannel channel(host, 7);
  host.duringWait = [&](int wait) {
    if (wait == 1) channel.SendToHost(L"queued");
    if (wait == 2) channel.Close();  // "AppClose" handled inside the wait
  };
  channel.SendToHost(L"first");
  channel.SendToHost(L"waiting");
  channel.SendToHost(L"after close");
  EXPECT_EQ(host.written, std::vector<std::wstring>{L"7|first"});
  EXPECT_EQ(host.waits, 2);
  EXPECT_FALSE(channel.Enqueue(L"late"));
}

}  // namespace
}  // namespace tastwerk
