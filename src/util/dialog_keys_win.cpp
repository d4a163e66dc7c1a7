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

bool KeptFocus::OnActivate(HWND window, WPARAM state, HWND fallback) {
  if (LOWORD(state) == WA_INACTIVE) {
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(window, focus)) kept_ = focus;
    return false;
  }
  if (!::IsWindowVisible(window)) return false;
  if (!kept_ || !::IsChild(window, kept_)) kept_ = fallback;
  ::SetFocus(kept_);
  return true;
}

int FocusedControlId(HWND window) {
  const HWND focus = ::GetFocus();
  if (!focus || ::GetParent(focus) != window) return 0;
  return ::GetDlgCtrlID(focus);
}

void ShowAsDefaultButton(HWND button, bool isDefault) {
  ::SendMessageW(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

}  // namespace tastwerk
