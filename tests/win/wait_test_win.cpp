#include "util/wait_win.h"

#include "test_files_win.h"
#include "util/ansi_win.h"
#include "util/unique_handle_win.h"
#include "util/win32_time_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tastwerk {
namespace {

using namespace std::chrono_literals;
using testing::NowMs;

constexpr UINT kRunMessage = WM_APP + 7;

// A message-only window that runs a test's code when a message reaches it,
// the way a socket or timer handler would run inside a wait.
class HandlerWindow {
 public:
  HandlerWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TastwerkWaitTest";
    ::RegisterClassW(&windowClass);
    window_.reset(::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr));
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  void Post(std::function<void()> handler) {
    handler_ = std::move(handler);
    ::PostMessageW(window_.get(), kRunMessage, 0, 0);
  }
  HWND get() const { return window_.get(); }
  int handled = 0;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HandlerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kRunMessage && self) {
      ++self->handled;
      if (self->handler_) self->handler_();
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  UniqueHwnd window_;
  std::function<void()> handler_;
};

bool TimerExists() {
  UniqueHandle timer{::OpenWaitableTimerA(SYNCHRONIZE, FALSE, ToAnsi(WaitTimerName()).c_str())};
  return static_cast<bool>(timer);
}

TEST(Wait, ReturnsNoEarlierThanAsked) {
  for (int ms : {0, 1, 10, 35, 100}) {
    const double start = NowMs();
    Wait(std::chrono::milliseconds{ms});
    EXPECT_GE(NowMs() - start, ms) << ms << " ms";
  }
}

TEST(Wait, HandlesMessagesThatArriveDuringTheWaitAndAtLeastOnceForZero) {
  HandlerWindow window;
  window.Post({});
  Wait(0ms);
  EXPECT_EQ(window.handled, 1) << "a zero wait still runs the pump once";

  // Posted from another thread while the wait is under way.
  std::thread poster([&] {
    ::Sleep(20);
    ::PostMessageW(window.get(), kRunMessage, 0, 0);
  });
  Wait(300ms);
  poster.join();
  EXPECT_EQ(window.handled, 2);
}

TEST(Wait, ANestedWaitEndsTheEnclosingOne) {
  HandlerWindow window;
  bool nestedRan = false;
  window.Post([&] {
    Wait(10ms);
    nestedRan = true;
  });
  const double start = NowMs();
  Wait(1min);
  EXPECT_TRUE(nestedRan);
  // Far below the minute asked for: the nested wait left the shared timer
  // signalled, so the outer wait ended with it.
  EXPECT_LT(NowMs() - start, 30'000);
}

TEST(Wait, SharesOneNamedTimerThatIsGoneOnceNoWaitHoldsIt) {
  EXPECT_EQ(WaitTimerName(), L"wait_testsTimer");
  HandlerWindow window;
  bool existedDuringWait = false;
  window.Post([&] { existedDuringWait = TimerExists(); });
  Wait(50ms);
  EXPECT_TRUE(existedDuringWait);
  Wait(1ms);
  EXPECT_FALSE(TimerExists()) << "a handle of the wait is still open";
}

TEST(Wait, KeepsAQuitRequestForTheMessageLoop) {
  HandlerWindow window;
  window.Post([] { ::PostQuitMessage(3); });
  Wait(20ms);
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
  const auto ms = [](const FILETIME& time) {
    return (static_cast<double>(time.dwHighDateTime) * 4294967296.0 + time.dwLowDateTime) / 10'000;
  };
  return ms(kernel) + ms(user);
}

TEST(Wait, AfterAQuitRequestItSleepsOutItsTimeInsteadOfSpinning) {
  // As when the window is unloaded while WinLIRC is being closed: the waits
  // that follow find the quit request in the queue every time they look.
  for (const bool timerWorks : {true, false}) {
    UniqueHandle squatter;
    if (!timerWorks) squatter.reset(::CreateMutexA(nullptr, FALSE, ToAnsi(WaitTimerName()).c_str()));
    ::PostQuitMessage(4);
    const double startMs = NowMs();
    const double startCpuMs = ThreadCpuMs();
    for (int i = 0; i < 5; ++i) Wait(100ms);
    const double cpuMs = ThreadCpuMs() - startCpuMs;
    EXPECT_GE(NowMs() - startMs, 500) << "timer works: " << timerWorks;
    EXPECT_LT(cpuMs, 100) << "a spinning wait burns the whole half second; timer works: " << timerWorks;
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 4u);
  }
}

TEST(Wait, StillWaitsAndPumpsWhenItsTimerCannotBeMade) {
  // Another kind of object holding the timer's name makes the timer fail.
  UniqueHandle squatter{::CreateMutexA(nullptr, FALSE, ToAnsi(WaitTimerName()).c_str())};
  ASSERT_TRUE(squatter);
  ASSERT_FALSE(TimerExists());
  HandlerWindow window;
  window.Post({});
  const double start = NowMs();
  Wait(50ms);
  EXPECT_GE(NowMs() - start, 50);
  EXPECT_EQ(window.handled, 1);
}

TEST(Win32Milliseconds, GivesTheSystemACountItWaitsForAndNeverOneThatWaitsForGood) {
  struct Case {
    std::chrono::milliseconds duration;
    DWORD expected;
  };
  const Case cases[] = {
      {-5ms, 0},
      {0ms, 0},
      {10ms, 10},
      {1min, 60'000},
      {std::chrono::hours{24 * 50}, INFINITE - 1},  // beyond what a DWORD counts
      {std::chrono::milliseconds{INFINITE}, INFINITE - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Win32Milliseconds(c.duration), c.expected) << c.duration.count() << " ms";
}

}  // namespace
}  // namespace tastwerk
