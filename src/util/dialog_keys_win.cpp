#include "util/dialog_keys_win.h"

namespace tastwerk {

// Only keyboard messages: the dialog manager would dispatch any other
// message itself, which costs a look at the window for every timer and
// socket message and gains nothing. Any root window rather than one known
// window, since a wait cannot know which window is shown.
bool HandleDialogKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
  const HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || !::IsWindowVisible(root)) return false;
  if (!(::GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return false;
  return ::IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace tastwerk
