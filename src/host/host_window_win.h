// The host's command window, reached through its window text, as the host
// channel's thread sees it.
#pragma once

#include "host/host_channel.h"
#include "util/unique_event_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace tastwerk {

// Window handles are shared between 32- and 64-bit programs as their low 32
// bits, sign-extended; that is how the host writes them and how we read them.
HWND HwndFromHandle32(std::int32_t handle);
std::int32_t Handle32FromHwnd(HWND window);

class HostWindow final : public HostChannel::Port {
 public:
  // `hostIsSlow` is posted to `notify` when the host does not take a text
  // at once.
  HostWindow(HWND notify, UINT hostIsSlow);
  // Set by the system when WinLIRC's socket has news (WSAEventSelect); it
  // wakes the channel's thread, whose feeder reads the socket. It resets as
  // the wait ends.
  HANDLE SocketEvent() const { return socketEvent_.get(); }
  // The module learns the host's window during start-up, before it sends.
  void Attach(std::int32_t handle) { window_ = HwndFromHandle32(handle); }

  // A window that does not exist (the host has ended, or the handle is 0)
  // reads as empty, so a text to it is written at once and reaches nobody.
  std::optional<bool> HostHoldsText(std::chrono::milliseconds timeout) override;
  // The text goes out in the system's ANSI code page, as the host expects.
  void WriteText(const std::wstring& frame, WaitLock& handOver) override TW_RELEASE(handOver);
  void Pause(std::chrono::milliseconds duration) override;
  HostChannel::Clock::time_point Now() override { return HostChannel::Clock::now(); }
  void WaitForWork() override;
  void Wake() override;
  Notice HostIsSlow() override { return WindowNotice(notify_, hostIsSlow_); }

 private:
  std::atomic<HWND> window_ = nullptr;
  const HWND notify_;
  const UINT hostIsSlow_;
  const UniqueEvent wake_{EventReset::kAuto};
  const UniqueEvent socketEvent_{EventReset::kAuto};
};

}  // namespace tastwerk
