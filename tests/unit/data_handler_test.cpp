#include "remote/data_handler.h"

#include "fake_host.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

// Bytes as Latin-1, which is what code page 1252 is for the names used here.
std::wstring DecodeLatin1(std::string_view bytes) {
  std::wstring text;
  for (char c : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return text;
}

class FakeSettingsWindow final : public ReceivedKeyView {
 public:
  bool shown = false;
  std::vector<std::wstring> shownNames;
  bool IsShown() const override { return shown; }
  void ShowReceivedKey(const std::wstring& name) override { shownNames.push_back(name); }
};

class DataHandlerTest : public ::testing::Test {
 protected:
  DataHandlerTest() {
    keys_[12] = L"VOL_UP";
    keys_[4] = L"STOP";
    keys_[10] = L"N\u00e4chster";
  }

  std::vector<std::wstring> Commands() const {
    std::vector<std::wstring> commands;
    for (const std::wstring& frame : host_.written) commands.push_back(frame.substr(frame.find(L'|') + 1));
    return commands;
  }

  KeyMap keys_;
  FakeHost host_;
  HostChannel channel_{host_, 99};
  FakeSettingsWindow window_;
  DataHandler handler_{keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, window_, channel_};
};

TEST_F(DataHandlerTest, EveryLineOfAnArrivalIsActedOnInOrder) {
  handler_.OnDataArrival(
      "0000000000000001 00 VOL_UP demo\n"
      "0000000000000001 01 VOL_UP demo\n"
      "0000000000000002 00 7 demo\n"
      "0000000000000003 00 STOP demo\n"
      "0000000000000003 01 STOP demo\n");
  EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"CtrlLauter", L"CtrlLauter", L"CtrlNumberClick|7", L"CtrlStop"}));
  EXPECT_EQ(host_.written.front(), L"99|CtrlLauter");
}

TEST_F(DataHandlerTest, ALineSplitOverTwoArrivalsIsOneEvent) {
  handler_.OnDataArrival("0000000000000001 00 VOL");
  EXPECT_TRUE(host_.written.empty());
  handler_.OnDataArrival("_UP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

TEST_F(DataHandlerTest, LinesThatAreNoEventsSendNothingAndDoNotDisturbTheirNeighbours) {
  handler_.OnDataArrival(
      "BEGIN\nSIGHUP\nEND\n"
      "Sorry the server is full.\n"
      "\n"
      "0000000000000001 00 VOL_UP\n"
      + std::string(5000, 'x') + "\n" +
      std::string("\0\x80\xff 00 \xe4 x\n", 11) +
      "0000000000000003 00 STOP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlStop"});
}

TEST_F(DataHandlerTest, NamesAreDecodedInTheSettingsFileCodePage) {
  handler_.OnDataArrival("0000000000000001 00 N\xe4" "chster demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlN\u00e4chsterTitel"});
}

TEST_F(DataHandlerTest, WithTheSettingsWindowShownNamesAreShownAndNothingIsSent) {
  window_.shown = true;
  handler_.OnDataArrival(
      "0000000000000001 00 VOL_UP demo\n"
      "0000000000000001 05 VOL_UP demo\n"
      "0000000000000002 00 7 demo\n"
      "BEGIN\n"  // no event: the name the user just saw stays
      "0000000000000001 00 UNASSIGNED demo\r\n");
  EXPECT_TRUE(host_.written.empty());
  EXPECT_EQ(window_.shownNames, (std::vector<std::wstring>{L"VOL_UP", L"VOL_UP", L"7", L"UNASSIGNED"}));
}

TEST_F(DataHandlerTest, BytesArrivingWhileACommandWaitsForTheHostQueueBehindTheirPredecessors) {
  host_.pollsUntilTaken = 2;
  int arrivals = 0;
  host_.duringWait = [&](int) {
    // The socket delivers more data while the channel waits for the host.
    if (arrivals < 2) {
      ++arrivals;
      handler_.OnDataArrival(arrivals == 1 ? "0000000000000002 00 3 demo\n0000000000000002 00 4 de"
                                           : "mo\n");
    }
  };
  handler_.OnDataArrival("0000000000000002 00 1 demo\n0000000000000002 00 2 demo\n");
  EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"CtrlNumberClick|1", L"CtrlNumberClick|2",
                                                   L"CtrlNumberClick|3", L"CtrlNumberClick|4"}));
}

TEST_F(DataHandlerTest, ABurstOfManyLinesInOneReadIsDeliveredWhole) {
  // Under load lircd hands over hundreds of lines in one read.
  std::string burst;
  std::vector<std::wstring> expected;
  for (int i = 0; i < 500; ++i) {
    burst += "0000000000000002 00 " + std::to_string(i % 10) + " demo\n";
    expected.push_back(L"CtrlNumberClick|" + std::to_wstring(i % 10));
  }
  handler_.OnDataArrival(burst);
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(channel_.DroppedCount(), 0u);
}

TEST_F(DataHandlerTest, LinesPileUpOnlyWhileTheHostIsSlowAndThenSayStopReading) {
  host_.pollsUntilTaken = 3;  // every text takes three polls, a line comes at each
  std::vector<std::wstring> expected = {L"CtrlStop", L"CtrlStop"};
  int arrivals = 0;
  bool wasBusy = false;
  host_.duringWait = [&](int) {
    if (arrivals < 150) {
      handler_.OnDataArrival("0000000000000001 0" + std::to_string(arrivals % 10) + " VOL_UP demo\n");
      expected.push_back(L"CtrlLauter");
      ++arrivals;
    }
    wasBusy = wasBusy || handler_.Busy();
  };
  // A real socket stops reading while Busy(); here the lines keep coming,
  // which shows that even then nothing is dropped or reordered.
  handler_.OnDataArrival("0000000000000003 00 STOP demo\n0000000000000003 00 STOP demo\n");
  EXPECT_TRUE(wasBusy);
  EXPECT_FALSE(handler_.Busy());
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(channel_.DroppedCount(), 0u);
}

TEST_F(DataHandlerTest, AFloodWhileAnotherTextWaitsIsHeldBackAndDeliveredWholeAfterIt) {
  // As the window wires it: once a delivery is done, held-back lines go on.
  channel_.SetOnIdle([&] { handler_.ProcessWaitingLines(); });
  host_.HoldText();
  host_.pollsUntilTaken = 5;
  std::string flood;
  std::vector<std::wstring> expected = {L"Register"};
  for (int i = 0; i < 300; ++i) {
    flood += "0000000000000002 00 " + std::to_string(i % 10) + " demo\n";
    expected.push_back(L"CtrlNumberClick|" + std::to_wstring(i % 10));
  }
  bool busyDuringRegister = false;
  host_.duringWait = [&](int wait) {
    if (wait == 2) handler_.OnDataArrival(flood);  // one read of 300 lines
    if (host_.written.empty()) busyDuringRegister = busyDuringRegister || handler_.Busy();
  };
  channel_.SendToHost(L"Register");  // waits: the host still holds a text
  EXPECT_TRUE(busyDuringRegister) << "the socket should stop reading meanwhile";
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(channel_.DroppedCount(), 0u);
  EXPECT_FALSE(handler_.Busy());
}

TEST_F(DataHandlerTest, ANewConnectionDropsThePartialLineOfTheOldOne) {
  handler_.OnDataArrival("0000000000000003 00 ST");
  handler_.OnNewConnection();
  handler_.OnDataArrival("OP demo\n0000000000000001 00 VOL_UP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

}  // namespace
}  // namespace tastwerk
