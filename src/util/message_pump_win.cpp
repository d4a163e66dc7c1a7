#include "util/message_pump_win.h"

#include "util/windows_win.h"

namespace tastwerk {
namespace {

// Keys for a shown window that holds controls (WS_EX_CONTROLPARENT) go
// through the dialog manager, as they do in the message loop: Tab, Enter,
// Space and Esc must work while a handler waits, too.
bool HandleDialogKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
  const HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || !::IsWindowVisible(root)) return false;
  if (!(::GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return false;
  return ::IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace

bool PumpWaitingMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    if (HandleDialogKey(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return false;
}

}  // namespace tastwerk
