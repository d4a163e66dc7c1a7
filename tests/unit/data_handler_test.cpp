#include "remote/data_handler.h"

#include "fake_sender.h"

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

  const std::vector<std::wstring>& Commands() const { return host_.sent; }

  KeyMap keys_;
  FakeSender host_;
  FakeSettingsWindow window_;
  DataHandler handler_{keys_, NumberFormat{L",", L".", L"-", L"+"}, DecodeLatin1, window_, host_};
};

TEST_F(DataHandlerTest, EveryLineOfAnArrivalIsActedOnInOrder) {
  handler_.OnDataArrival(
      "0000000000000001 00 VOL_UP demo\n"
      "0000000000000001 01 VOL_UP demo\n"
      "0000000000000002 00 7 demo\n"
      "0000000000000003 00 STOP demo\n"
      "0000000000000003 01 STOP demo\n");
  EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"CtrlLauter", L"CtrlLauter", L"CtrlNumberClick|7", L"CtrlStop"}));
}

TEST_F(DataHandlerTest, ALineSplitOverTwoArrivalsIsOneEvent) {
  handler_.OnDataArrival("0000000000000001 00 VOL");
  EXPECT_TRUE(host_.sent.empty());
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
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(window_.shownNames, (std::vector<std::wstring>{L"VOL_UP", L"VOL_UP", L"7", L"UNASSIGNED"}));
}

TEST_F(DataHandlerTest, ABurstOfManyLinesInOneReadIsHandedOverWhole) {
  // Under load lircd hands over hundreds of lines in one read.
  std::string burst;
  std::vector<std::wstring> expected;
  for (int i = 0; i < 500; ++i) {
    burst += "0000000000000002 00 " + std::to_string(i % 10) + " demo\n";
    expected.push_back(L"CtrlNumberClick|" + std::to_wstring(i % 10));
  }
  handler_.OnDataArrival(burst);
  EXPECT_EQ(Commands(), expected);
}

std::string Digits(int first, int count) {
  std::string lines;
  for (int i = first; i < first + count; ++i) lines += "0000000000000002 00 " + std::to_string(i % 10) + " demo\n";
  return lines;
}

std::vector<std::wstring> DigitCommands(int first, int count) {
  std::vector<std::wstring> commands;
  for (int i = first; i < first + count; ++i) commands.push_back(L"CtrlNumberClick|" + std::to_wstring(i % 10));
  return commands;
}

TEST_F(DataHandlerTest, LinesThatFindTheChannelFullWaitInOrderAndSayStopReadingAtTheirBound) {
  host_.capacity = 5;  // "Register" and four more, say, wait for a busy host
  handler_.OnDataArrival(Digits(0, 3));
  EXPECT_FALSE(handler_.Busy());
  handler_.OnDataArrival(Digits(3, 4));
  EXPECT_EQ(Commands(), DigitCommands(0, 5));
  EXPECT_TRUE(handler_.Busy()) << "no room: reading should pause";
  // A socket that reads on anyway (the last bytes before a close): kept.
  handler_.OnDataArrival(Digits(7, DataHandler::kMaxWaitingLines));
  host_.Take(3);
  handler_.ProcessWaitingLines();
  EXPECT_EQ(Commands(), DigitCommands(0, 8));
  host_.capacity = 1000;
  handler_.ProcessWaitingLines();
  EXPECT_EQ(Commands(), DigitCommands(0, 7 + DataHandler::kMaxWaitingLines));
  EXPECT_FALSE(handler_.Busy());
}

TEST_F(DataHandlerTest, OnlyTheNewestLinesBeyondTheBoundAreDroppedWhenAStuckHostMakesUsReadOn) {
  host_.capacity = 1;
  handler_.OnDataArrival(Digits(0, 1 + DataHandler::kMaxWaitingLines + 10));
  EXPECT_EQ(handler_.DropLinesBeyondBound(), 10u);
  EXPECT_EQ(handler_.DropLinesBeyondBound(), 0u);
  host_.capacity = 1000;
  handler_.ProcessWaitingLines();
  EXPECT_EQ(Commands(), DigitCommands(0, 1 + DataHandler::kMaxWaitingLines));
}

TEST_F(DataHandlerTest, ANewConnectionDropsThePartialLineOfTheOldOne) {
  handler_.OnDataArrival("0000000000000003 00 ST");
  handler_.OnNewConnection();
  handler_.OnDataArrival("OP demo\n0000000000000001 00 VOL_UP demo\n");
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"CtrlLauter"});
}

}  // namespace
}  // namespace tastwerk
