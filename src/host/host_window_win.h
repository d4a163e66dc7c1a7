// The host's command window, reached through its window text.
#pragma once

#include "host/host_channel.h"
#include "util/windows_win.h"

#include <cstdint>
#include <string>

namespace tastwerk {

// Window handles are shared between 32- and 64-bit programs as their low 32
// bits, sign-extended; that is how the host writes them and how we read them.
HWND HwndFromHandle32(std::int32_t handle);
std::int32_t Handle32FromHwnd(HWND window);

class HostWindow final : public HostChannel::Port {
 public:
  explicit HostWindow(std::int32_t handle = 0) : window_(HwndFromHandle32(handle)) {}
  // The module learns the host's window only during start-up.
  void Attach(std::int32_t handle) { window_ = HwndFromHandle32(handle); }

  // A window that does not exist (the host has ended, or the handle is 0)
  // reads as empty, so a send to it returns at once.
  bool HostHoldsText() override;
  // The text goes out in the system's ANSI code page, as the host expects.
  void WriteText(const std::wstring& frame) override;
  void Wait(int ms) override;

 private:
  HWND window_;
};

}  // namespace tastwerk
