// The module's presses through the real flow and the real host channel on
// their two threads, against a WinLIRC connection that keeps only the
// promises Windows documents (see documented_socket.h). The test's own
// thread is the window's: it pumps the posted messages and fires timers.
#include "flow/press_flow.h"
#include "host/host_channel.h"

#include "digit_presses.h"
#include "documented_socket.h"
#include "fake_host_port.h"
#include "recording_log.h"
#include "texts/german.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tastwerk {
namespace {

using Timer = PressFlow::Timer;

std::wstring Latin1(std::string_view bytes) { return std::wstring(bytes.begin(), bytes.end()); }

std::vector<std::wstring> DigitFrames(int first, int count) { return DigitCommands(first, count, L"7|"); }

class ModulePresses : public ::testing::Test {
 protected:
  ModulePresses() {
    keys_[12] = L"VOL_UP";
    keys_[4] = L"STOP";
    flow_.UseSettings({.keyMap = keys_});
    port_->onHostSlow = [this] { socket_.PostHostIsSlow(); };
  }
  ~ModulePresses() override {
    port_->SetHoldPauses(false);
    port_->SetHoldWrites(false);
    channel_.Close();
  }

  // Connects, and lets the window's thread handle the news.
  void ConnectNow() {
    flow_.Connect();
    socket_.PumpMessages(flow_);
  }
  // Until the channel's thread has nothing more to do for now.
  bool WaitUntilTheChannelSleeps() {
    return port_->WaitFor([](const FakeHostPort& port) { return port.asleep(); });
  }
  // The host takes the first text, then holds each one: the channel's
  // thread waits for it with the rest of `first` presses queued, and nobody
  // reads the connection, where `behind` more wait before WinLIRC's end.
  void HoldTheHostWithPressesAndAnEndBehind(int first, int behind) {
    ConnectNow();
    port_->pollsUntilTaken = -1;
    port_->SetHoldPauses(true);
    socket_.PeerSends(DigitLines(0, first));
    ASSERT_TRUE(port_->WaitFor([](const FakeHostPort& port) { return port.pausesBegun_ >= 1; }));
    socket_.PeerSends(DigitLines(first, behind), /*thenEnds=*/true);
  }
  // The end is found at the first look at the slow host, not after the
  // backlog; once the host takes texts again, every press of before goes
  // first, in order.
  void ExpectTheEndFoundAtTheFirstLookAndEveryPressDelivered(int presses) {
    socket_.PumpMessages(flow_);  // "the host is slow"
    ASSERT_TRUE(socket_.Runs(Timer::kStuckHostLook));
    flow_.OnTimer(Timer::kStuckHostLook);  // one look, a second later
    socket_.PumpMessages(flow_);
    EXPECT_TRUE(socket_.Runs(Timer::kReconnect)) << "found at the first look, not after the backlog";

    port_->pollsUntilTaken = 0;
    port_->SetHoldPauses(false);
    ASSERT_TRUE(port_->WaitForWrites(presses));
    EXPECT_EQ(port_->frames(), DigitFrames(0, presses));
  }

  KeyMap keys_;
  std::shared_ptr<FakeHostPort> port_ = std::make_shared<FakeHostPort>();
  DocumentedSocket socket_{*port_};
  HostChannel channel_{port_, 7, NoLog()};
  RecordingLog log_;
  PressFlow flow_{socket_, socket_, channel_, keys_, NumberFormat{L",", L".", L"-", L"+"}, Latin1, log_};
};

TEST_F(ModulePresses, LastBytesThatMakeNothingAndTheEndInOneSignalStillLeadToAReconnect) {
  ConnectNow();
  socket_.PeerSends("0000000000000003 00 STOP demo\n");
  ASSERT_TRUE(port_->WaitForWrites(1));
  // The channel's thread has read all there was and sleeps: only the
  // socket's one signal for what comes next can wake it.
  ASSERT_TRUE(WaitUntilTheChannelSleeps());
  // A repeat of a first-press-only button and a block that is no event,
  // and the end with them.
  socket_.PeerSends("0000000000000003 01 STOP demo\nBEGIN\nSIGHUP\nEND\n", /*thenEnds=*/true);
  ASSERT_TRUE(WaitUntilTheChannelSleeps());
  socket_.PumpMessages(flow_);
  ASSERT_TRUE(socket_.Runs(Timer::kReconnect)) << "the end was noticed";

  flow_.OnTimer(Timer::kReconnect);
  socket_.PumpMessages(flow_);
  socket_.PeerSends("0000000000000001 00 VOL_UP demo\n");
  ASSERT_TRUE(port_->WaitForWrites(2));
  EXPECT_EQ(port_->frames(), (std::vector<std::wstring>{L"7|CtrlStop", L"7|CtrlLauter"}));
  EXPECT_EQ(socket_.connects(), 2);
}

TEST_F(ModulePresses, AnEndBehindAHostThatHoldsEverythingUpIsFoundAtTheNextLookAndTheBacklogStillGoesFirst) {
  ASSERT_NO_FATAL_FAILURE(HoldTheHostWithPressesAndAnEndBehind(200, 50));
  ExpectTheEndFoundAtTheFirstLookAndEveryPressDelivered(250);
}

// A backlog within what the flow holds, and presses behind it still in the
// connection when WinLIRC ends it. The end may be told with them, or only
// once they are read: Wine does the latter, and the documentation allows it.
// The parameter: whether the end is told only once the data is read.
class ModulePressesAtAnEnd : public ModulePresses, public ::testing::WithParamInterface<bool> {};

TEST_P(ModulePressesAtAnEnd, AnEndBehindPressesStillInTheConnectionAtASlowHostIsFoundAtTheNextLook) {
  if (GetParam()) socket_.TellTheEndOnlyOnceRead();
  ASSERT_NO_FATAL_FAILURE(HoldTheHostWithPressesAndAnEndBehind(10, 5));
  ExpectTheEndFoundAtTheFirstLookAndEveryPressDelivered(15);
}

INSTANTIATE_TEST_SUITE_P(EndTold, ModulePressesAtAnEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnlyOnceTheDataIsRead" : "WithTheLastData";
                         });

TEST_F(ModulePresses, ANewConnectionThatSendsAtOnceLosesNoPressToTheOldConnectionsPartialLine) {
  ConnectNow();
  // The old connection ends in the middle of a line.
  socket_.PeerSends("0000000000000001 00 VOL_UP demo\n0000000000000003 00 ST", /*thenEnds=*/true);
  ASSERT_TRUE(port_->WaitForWrites(1));
  ASSERT_TRUE(WaitUntilTheChannelSleeps());
  socket_.PumpMessages(flow_);
  ASSERT_TRUE(socket_.Runs(Timer::kReconnect));

  // The host holds a text up while the reconnect happens, and WinLIRC
  // sends on the new connection before the window's thread has heard that
  // it is connected; the channel's thread feeds as soon as the host is done.
  port_->SetHoldWrites(true);
  channel_.Send(L"held");
  ASSERT_TRUE(port_->WaitFor([](const FakeHostPort& port) { return port.writesBegun_ == 2; }));
  socket_.SendOnAccept("0000000000000002 00 5 demo\n");
  flow_.OnTimer(Timer::kReconnect);
  port_->SetHoldWrites(false);
  ASSERT_TRUE(port_->WaitForWrites(2));
  ASSERT_TRUE(WaitUntilTheChannelSleeps());

  socket_.PumpMessages(flow_);  // connected
  ASSERT_TRUE(port_->WaitForWrites(3));
  EXPECT_EQ(port_->frames(), (std::vector<std::wstring>{L"7|CtrlLauter", L"7|held", L"7|CtrlNumberClick|5"}));
}

// Told by messages, the end of a connection comes twice when a read finds
// it first: as our own notice and as the system's. Whichever comes second is
// about a connection closed since, and changes nothing.
TEST_F(ModulePresses, WithoutTheSocketsEventAnEndToldTwiceEndsTheConnectionOnce) {
  log_.TurnOn();
  socket_.RefuseEvents();
  ConnectNow();
  // Nothing wakes the channel's thread from here: the news comes as
  // messages, and the window's thread reads.
  ASSERT_TRUE(WaitUntilTheChannelSleeps());
  socket_.PeerSends("BEGIN\nSIGHUP\nEND\n", /*thenEnds=*/true);
  socket_.PumpMessages(flow_);
  EXPECT_EQ(log_.LinesStartingWith(german::log::kConnectionEnded).size(), 1u);
  EXPECT_EQ(socket_.Period(Timer::kReconnect), timing::kFirstReconnect)
      << "the first attempt after a loss comes quickly";
}

TEST_F(ModulePresses, WithoutTheSocketsEventTheChannelStillReadsOnOnceAFullQueueHasDrained) {
  socket_.RefuseEvents();
  ConnectNow();
  port_->SetHoldWrites(true);
  socket_.PeerSends(DigitLines(0, 200));
  socket_.PumpMessages(flow_);  // read on the window's thread until the channel is full
  socket_.PeerSends(DigitLines(200, 50));
  socket_.PumpMessages(flow_);
  port_->SetHoldWrites(false);
  ASSERT_TRUE(port_->WaitForWrites(250));
  EXPECT_EQ(port_->frames(), DigitFrames(0, 250));
}

// Where the system will not signal the socket's event, its notices come as
// window messages and the window's thread reads. "AppClose" closes the
// channel at once, but the flow only once WinLIRC is closed, a second later:
// a press read meanwhile reaches nobody, and the log must say so.
TEST_F(ModulePresses, WithoutTheSocketsEventAPressReadOnceTheHostSaidAppCloseIsLoggedAsDropped) {
  log_.TurnOn();
  socket_.RefuseEvents();
  ConnectNow();
  socket_.PeerSends("0000000000000001 00 VOL_UP demo\n");
  socket_.PumpMessages(flow_);
  ASSERT_TRUE(port_->WaitForWrites(1));

  channel_.Close();  // what "AppClose" does first
  socket_.PeerSends("0000000000000001 00 VOL_UP demo\n0000000000000003 00 STOP demo\n");
  socket_.PumpMessages(flow_);
  EXPECT_EQ(port_->frames(), std::vector<std::wstring>{L"7|CtrlLauter"});
  EXPECT_EQ(log_.LinesStartingWith(L"von WinLIRC:"),
            (std::vector<std::wstring>{
                L"von WinLIRC: \"0000000000000001 00 VOL_UP demo\" -> CtrlLauter",
                L"von WinLIRC: \"0000000000000001 00 VOL_UP demo\" -> verworfen: nach \"AppClose\" geht nichts mehr "
                L"an Klangbolt 6",
                L"von WinLIRC: \"0000000000000003 00 STOP demo\" -> verworfen: nach \"AppClose\" geht nichts mehr "
                L"an Klangbolt 6",
            }));
}

// The window's thread and the channel's share the flow; every public call
// takes its lock. Run under ThreadSanitizer, a call without it fails here.
TEST_F(ModulePresses, TheWindowsThreadAndTheChannelsThreadCanDriveTheFlowAtOnce) {
  ConnectNow();
  std::atomic<bool> done{false};
  bool arrived = false;
  std::thread peer([&] {
    for (int i = 0; i < 500; i += 10) socket_.PeerSends(DigitLines(i, 10));
    arrived = port_->WaitForWrites(500);
    done = true;
  });
  // This is the window's thread, which made the flow.
  while (!done) {
    flow_.OnTimer(Timer::kStuckHostLook);
    // A notice from before the socket's event took over: read here too.
    flow_.OnNews(socket_.current(), News::kData);
  }
  peer.join();
  ASSERT_TRUE(arrived);
  EXPECT_EQ(port_->frames(), DigitFrames(0, 500));
}

}  // namespace
}  // namespace tastwerk
