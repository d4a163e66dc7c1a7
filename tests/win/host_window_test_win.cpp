// The host channel against the reference host in another process: real
// window handles, real WM_GETTEXT/WM_SETTEXT across processes, real time.
#include "host/host_channel.h"
#include "host/host_window_win.h"
#include "util/file_log_win.h"

#include "child_process_win.h"
#include "reference_host_win.h"
#include "test_files_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace tastwerk {
namespace {

using testing::NowMs;

double Ms(std::chrono::milliseconds duration) { return static_cast<double>(duration.count()); }

// What the test's clock and the channel's may disagree by.
constexpr std::chrono::milliseconds kClockSlack{20};

// Posted to our box when a full queue has room again; an edit box ignores it.
constexpr UINT kRoomAgain = WM_APP + 9;

// Our side: an edit box whose handle leads every frame, as AppComm does.
class OwnBox {
 public:
  OwnBox()
      : window_(::CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr)) {}
  std::int32_t handle() const { return Handle32FromHwnd(window_.get()); }
  HWND get() const { return window_.get(); }

 private:
  UniqueHwnd window_;
};

// A reference host whose window empties after `clearAfter`, and our channel
// into it.
struct Link {
  explicit Link(const std::wstring& clearAfter)
      : host({clearAfter, false}), window(std::make_shared<HostWindow>(box.get(), kRoomAgain)) {
    window->Attach(host.handle());
  }
  // The record of `payload` framed with our box's handle: "T" when it came
  // into an empty window, "O" when it overwrote one not yet taken.
  std::string Record(char kind, const std::string& payload) const {
    return std::string(1, kind) + " " + std::to_string(box.handle()) + "|" + payload;
  }

  testing::ReferenceHost host;
  OwnBox box;
  std::shared_ptr<HostWindow> window;
  HostChannel channel{window, box.handle(), std::make_shared<FileLog>()};
};

TEST(HostWindow, HandlesAreSharedAsSignExtended32BitValues) {
  const std::int32_t high = static_cast<std::int32_t>(0x80001234u);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(HwndFromHandle32(high)), static_cast<INT_PTR>(high));
  EXPECT_EQ(Handle32FromHwnd(HwndFromHandle32(high)), high);
  EXPECT_EQ(Handle32FromHwnd(HwndFromHandle32(786)), 786);
}

TEST(HostChannel, EveryTextGoesIntoAnEmptyWindowWhenTheHostEmptiesItAtOnceOrLater) {
  for (const wchar_t* clearAfter : {L"0", L"40"}) {
    Link link(clearAfter);
    ASSERT_NE(link.host.handle(), 0);
    for (const wchar_t* text : {L"Register", L"CtrlLauter", L"CtrlStop"}) link.channel.Send(text);
    EXPECT_EQ(link.host.WaitForRecords(3), (std::vector<std::string>{link.Record('T', "Register"),
                                                                     link.Record('T', "CtrlLauter"),
                                                                     link.Record('T', "CtrlStop")}));
  }
}

TEST(HostChannel, AHostThatNeverEmptiesIsOverwrittenAfterTheWaitRunsOut) {
  Link link(L"never");
  ASSERT_NE(link.host.handle(), 0);
  link.channel.Send(L"first");
  ASSERT_EQ(link.host.WaitForRecords(1).size(), 1u);
  const double start = NowMs();
  link.channel.Send(L"second");
  EXPECT_EQ(link.host.WaitForRecords(2),
            (std::vector<std::string>{link.Record('T', "first"), link.Record('O', "second")}));
  EXPECT_GE(NowMs() - start, Ms(timing::kEmptyWindowWait - kClockSlack)) << "the whole wait for an empty window";
}

TEST(HostChannel, AStaleHandleIsWrittenToAtOnceAndDeliversNothing) {
  std::int32_t stale = 0;
  {
    testing::ReferenceHost host({L"0", false});
    stale = host.handle();
    ASSERT_TRUE(host.Quit());
  }
  ASSERT_FALSE(::IsWindow(HwndFromHandle32(stale)));
  for (std::int32_t handle : {stale, 0}) {
    OwnBox box;
    auto window = std::make_shared<HostWindow>(box.get(), kRoomAgain);
    window->Attach(handle);
    HostChannel channel(window, 1, std::make_shared<FileLog>());
    const double start = NowMs();
    channel.Send(L"x");
    ASSERT_TRUE(testing::PollUntil([&] { return channel.WrittenCount() == 1; }, std::chrono::seconds(30)));
    // Polling would take the whole wait; a window that does not exist reads
    // as empty.
    EXPECT_LT(NowMs() - start, Ms(timing::kEmptyWindowWait) / 2) << "handle " << handle;
  }
}

TEST(HostChannel, AHostThatHandlesNoMessageForSecondsGetsEveryTextOnceAndInOrderWhileWeStayResponsive) {
  Link link(L"0");
  ASSERT_NE(link.host.handle(), 0);
  // Busy for longer than the system takes to call a window hung, and longer
  // than the wait after which a text is written regardless.
  const auto busy = std::max(timing::kWindowsCallsHungAfter, timing::kEmptyWindowWait) + std::chrono::seconds(2);
  ASSERT_TRUE(link.host.BecomeBusy(busy));
  const double start = NowMs();
  const std::vector<std::string> texts = {"Register", "CtrlLauter", "CtrlStop", "CtrlNumberClick|7"};
  for (const std::string& text : texts) link.channel.Send(std::wstring(text.begin(), text.end()));
  EXPECT_LT(NowMs() - start, 500) << "handing texts over never waits for the host";
  std::vector<std::string> expected;
  for (const std::string& text : texts) expected.push_back(link.Record('T', text));
  EXPECT_EQ(link.host.WaitForRecords(texts.size()), expected);
  EXPECT_GE(NowMs() - start, Ms(busy) - 2000) << "they came only once the host was back";
  // Time enough for a text to come twice, were it written over.
  ::Sleep(static_cast<DWORD>(Ms(timing::kEmptyWindowWait)) + 500);
  EXPECT_EQ(link.host.Records(), expected);
}

// Why texts are written without a timeout: under Wine a timed write that
// gives up before the host has begun to handle it is withdrawn, and the
// host never sees it, whereas the Win32 documentation does not say what
// becomes of it. Retrying could then double a text, and not retrying lose
// one; only a write that waits for the host knows.
TEST(HostWindow, UnderWineATimedWriteThatGivesUpNeverReachesTheHost) {
  Link link(L"0");
  ASSERT_NE(link.host.handle(), 0);
  ASSERT_TRUE(link.host.BecomeBusy(std::chrono::milliseconds(1500)));
  DWORD_PTR ignored = 0;
  const std::string frame = std::to_string(link.box.handle()) + "|timed";
  EXPECT_EQ(::SendMessageTimeoutA(HwndFromHandle32(link.host.handle()), WM_SETTEXT, 0,
                                  reinterpret_cast<LPARAM>(frame.c_str()), SMTO_NORMAL, 200, &ignored),
            0)
      << "the host was busy: the write gives up";
  link.channel.Send(L"after");  // waits for the host, and comes after anything it still handles
  const std::vector<std::string> records = link.host.WaitForRecords(1);
  EXPECT_EQ(records, std::vector<std::string>{link.Record('T', "after")});
}

TEST(HostChannel, TextGoesOutInTheAnsiCodePageAndHighHandlesWithAMinus) {
  ASSERT_EQ(::GetACP(), 1252u) << "the test environment runs Wine with code page 1252";
  testing::ReferenceHost host({L"0", false});
  ASSERT_NE(host.handle(), 0);
  OwnBox box;
  auto window = std::make_shared<HostWindow>(box.get(), kRoomAgain);
  window->Attach(host.handle());
  HostChannel channel(window, static_cast<std::int32_t>(0x80001234u), std::make_shared<FileLog>());
  channel.Send(L"CtrlN\u00e4chsterTitel");
  channel.Send(L"CtrlGew\u00e4hlteSpielen");
  EXPECT_EQ(host.WaitForRecords(2), (std::vector<std::string>{"T -2147478988|CtrlN\\xe4chsterTitel",
                                                              "T -2147478988|CtrlGew\\xe4hlteSpielen"}));
}

}  // namespace
}  // namespace tastwerk
