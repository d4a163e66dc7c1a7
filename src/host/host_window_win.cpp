#include "host/host_window_win.h"

#include "util/ansi_win.h"
#include "util/win32_time_win.h"

#include <algorithm>

namespace tastwerk {

HWND HwndFromHandle32(std::int32_t handle) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
}

std::int32_t Handle32FromHwnd(HWND window) {
  return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(window));
}

HostWindow::HostWindow(HWND notify, UINT hostIsSlow)
    : notify_(notify), hostIsSlow_(hostIsSlow) {}

std::optional<bool> HostWindow::HostHoldsText(std::chrono::milliseconds timeout) {
  // Two characters are enough to tell empty from not empty. A read that
  // gives up is harmless whatever becomes of it, unlike a write; a host
  // that the system counts as hung is not asked at all.
  char text[2] = {};
  DWORD_PTR copied = 0;
  const UINT ms = static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
  if (!::SendMessageTimeoutA(window_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_NORMAL | SMTO_ABORTIFHUNG, ms, &copied)) {
    if (!::IsWindow(window_)) return false;
    return std::nullopt;
  }
  return text[0] != '\0';
}

void HostWindow::WriteText(const std::wstring& frame, WaitLock& handOver) {
  // No timeout: a write that gave up might still reach the host later, or
  // might not; waiting for it is the only way to know it arrived once.
  const std::string bytes = ToAnsi(frame);
  handOver.unlock();
  ::SendMessageA(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
}

void HostWindow::Pause(std::chrono::milliseconds duration) { ::Sleep(Win32Milliseconds(duration)); }

void HostWindow::WaitForWork() {
  // Without its events (the system had none to give) the thread looks
  // again a poll interval later rather than spinning.
  if (!wake_ || !socketEvent_ || !WaitForFirst({wake_.get(), socketEvent_.get()})) {
    ::Sleep(Win32Milliseconds(timing::kHostPoll));
  }
}

void HostWindow::Wake() {
  wake_.Set();
}

}  // namespace tastwerk
