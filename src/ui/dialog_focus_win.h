// The focus as a dialog keeps it, for a window that is not a dialog: the
// control that had it when the window lost activation has it again when the
// window comes back, and the focused push button is the default one, the
// one Enter presses.
#pragma once

#include "util/windows_win.h"

namespace tastwerk {

class KeptFocus {
 public:
  // `control` is where the focus comes back to from now on.
  void Keep(HWND control) { kept_ = control; }
  // For WM_ACTIVATE of `window`: on deactivation remembers the focused
  // control; on activation of the shown window gives the focus back to it,
  // or to `fallback` when that control is gone. True when it set the focus
  // itself, and the system must not.
  bool OnActivate(HWND window, WPARAM state, HWND fallback);

 private:
  HWND kept_ = nullptr;
};

// The id of `window`'s own control that has the focus; 0 when the focus is
// elsewhere.
int FocusedControlId(HWND window);

// Draws `button` as the default button, or as a plain one again.
void ShowAsDefaultButton(HWND button, bool isDefault);

}  // namespace tastwerk
