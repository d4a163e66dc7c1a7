#include "ui/dialog_focus_win.h"

namespace tastwerk {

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
