#include "host/host_window_win.h"

#include "util/ansi_win.h"
#include "util/wait_win.h"

namespace tastwerk {
namespace {

// A host that hangs must not hang us with it: SMTO_ABORTIFHUNG gives up at
// once on a window that has stopped reading its messages, and the timeouts
// bound a host that is only slow. Both far exceed what a working host needs.
constexpr UINT kReadTimeoutMs = 1000;
constexpr UINT kWriteTimeoutMs = 5000;
constexpr UINT kSendFlags = SMTO_NORMAL | SMTO_ABORTIFHUNG;

}  // namespace

HWND HwndFromHandle32(std::int32_t handle) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
}

std::int32_t Handle32FromHwnd(HWND window) {
  return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(window));
}

bool HostWindow::HostHoldsText() {
  // Two characters are enough to tell empty from not empty.
  char text[2] = {};
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutA(window_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), kSendFlags,
                             kReadTimeoutMs, &copied)) {
    // No such window reads as empty; a busy or hung one still holds its text.
    return ::IsWindow(window_) != FALSE;
  }
  return text[0] != '\0';
}

void HostWindow::WriteText(const std::wstring& frame) {
  const std::string bytes = ToAnsi(frame);
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()), kSendFlags,
                        kWriteTimeoutMs, &ignored);
}

void HostWindow::Wait(int ms) { tastwerk::Wait(ms); }

}  // namespace tastwerk
