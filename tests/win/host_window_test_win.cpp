// The host channel against the reference host in another process: real
// window handles, real WM_GETTEXT/WM_SETTEXT across processes, real waits.
#include "host/host_channel.h"
#include "host/host_window_win.h"

#include "child_process_win.h"
#include "reference_host_win.h"
#include "test_files_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace tastwerk {
namespace {

using testing::NowMs;

// Our side: an edit box whose handle leads every frame, as AppComm does.
class OwnBox {
 public:
  OwnBox()
      : window_(::CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr)) {}
  std::int32_t handle() const { return Handle32FromHwnd(window_.get()); }

 private:
  UniqueHwnd window_;
};

// A reference host whose window empties after `clearAfter`, and our channel
// into it.
struct Link {
  explicit Link(const std::wstring& clearAfter) : host({clearAfter, false}), window(host.handle()) {}
  // The record of `payload` framed with our box's handle: "T" when it came
  // into an empty window, "O" when it overwrote one not yet taken.
  std::string Record(char kind, const std::string& payload) const {
    return std::string(1, kind) + " " + std::to_string(box.handle()) + "|" + payload;
  }

  testing::ReferenceHost host;
  OwnBox box;
  HostWindow window;
  HostChannel channel{window, box.handle()};
};

TEST(HostWindow, HandlesAreSharedAsSignExtended32BitValues) {
  const std::int32_t high = static_cast<std::int32_t>(0x80001234u);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(HwndFromHandle32(high)), static_cast<INT_PTR>(high));
  EXPECT_EQ(Handle32FromHwnd(HwndFromHandle32(high)), high);
  EXPECT_EQ(Handle32FromHwnd(HwndFromHandle32(786)), 786);
}

TEST(SendToHost, EveryTextGoesIntoAnEmptyWindowWhenTheHostEmptiesItAtOnceOrLater) {
  for (const wchar_t* clearAfter : {L"0", L"40"}) {
    Link link(clearAfter);
    ASSERT_NE(link.host.handle(), 0);
    for (const wchar_t* text : {L"Register", L"CtrlLauter", L"CtrlStop"}) link.channel.SendToHost(text);
    EXPECT_EQ(link.host.WaitForRecords(3), (std::vector<std::string>{link.Record('T', "Register"),
                                                                     link.Record('T', "CtrlLauter"),
                                                                     link.Record('T', "CtrlStop")}));
  }
}

TEST(SendToHost, AHostThatNeverEmptiesIsOverwrittenAfterAllPolls) {
  Link link(L"never");
  ASSERT_NE(link.host.handle(), 0);
  link.channel.SendToHost(L"first");
  const double start = NowMs();
  link.channel.SendToHost(L"second");
  const double elapsed = NowMs() - start;
  EXPECT_EQ(link.host.WaitForRecords(2),
            (std::vector<std::string>{link.Record('T', "first"), link.Record('O', "second")}));
  // 255 waits of at least 10 ms each.
  EXPECT_GE(elapsed, HostChannel::kMaxPolls * HostChannel::kPollIntervalMs);
}

TEST(SendToHost, AStaleHandleReturnsAtOnceAndDeliversNothing) {
  std::int32_t stale = 0;
  {
    testing::ReferenceHost host({L"0", false});
    stale = host.handle();
    ASSERT_TRUE(host.Quit());
  }
  ASSERT_FALSE(::IsWindow(HwndFromHandle32(stale)));
  for (std::int32_t handle : {stale, 0}) {
    HostWindow window(handle);
    HostChannel channel(window, 1);
    const double start = NowMs();
    channel.SendToHost(L"x");
    // Polling would take 2.5 s; returning at once takes a few milliseconds.
    EXPECT_LT(NowMs() - start, 1500) << "handle " << handle;
  }
}

TEST(SendToHost, TextsSentFromAHandlerDuringAWaitKeepTheirOrder) {
  Link link(L"30");
  ASSERT_NE(link.host.handle(), 0);

  // A timer handler that sends, as a button event arriving meanwhile would.
  // A named CALLBACK, not a lambda: 32-bit Windows calls it as stdcall.
  static HostChannel* target = nullptr;
  target = &link.channel;
  struct Handler {
    static void CALLBACK Send(HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      target->SendToHost(L"from handler");
    }
  };
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, &Handler::Send);
  ASSERT_NE(timer, 0u);
  link.channel.SendToHost(L"1");
  link.channel.SendToHost(L"2");  // waits for the host, the timer fires meanwhile
  link.channel.SendToHost(L"3");
  EXPECT_EQ(link.host.WaitForRecords(4),
            (std::vector<std::string>{link.Record('T', "1"), link.Record('T', "2"), link.Record('T', "from handler"),
                                      link.Record('T', "3")}));
}

TEST(SendToHost, TextGoesOutInTheAnsiCodePageAndHighHandlesWithAMinus) {
  ASSERT_EQ(::GetACP(), 1252u) << "the test environment runs Wine with code page 1252";
  testing::ReferenceHost host({L"0", false});
  ASSERT_NE(host.handle(), 0);
  HostWindow window(host.handle());
  HostChannel channel(window, static_cast<std::int32_t>(0x80001234u));
  channel.SendToHost(L"CtrlN\u00e4chsterTitel");
  channel.SendToHost(L"CtrlGew\u00e4hlteSpielen");
  EXPECT_EQ(host.WaitForRecords(2), (std::vector<std::string>{"T -2147478988|CtrlN\\xe4chsterTitel",
                                                              "T -2147478988|CtrlGew\\xe4hlteSpielen"}));
}

}  // namespace
}  // namespace tastwerk
