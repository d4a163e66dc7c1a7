// Tab, Shift+Tab, Enter, Space and Esc as a dialog handles them, and the
// focus as a dialog keeps it, for windows that are not dialogs but hold
// controls: the control that had the focus when the window lost activation
// has it again when the window comes back, and the focused push button is
// the default one, the one Enter presses.
#pragma once

#include "util/windows_win.h"

namespace tastwerk {

// Hands a keyboard message for a shown window that holds controls
// (WS_EX_CONTROLPARENT) to the dialog manager; true when it took it, and the
// message must then not be dispatched again. Every loop that takes messages
// off the queue calls it, the program's message loop and a wait's pump
// alike, so that the keys work the same while a handler waits.
bool HandleDialogKey(MSG& msg);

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
