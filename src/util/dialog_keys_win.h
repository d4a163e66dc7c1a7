// Tab, Shift+Tab, Enter, Space and Esc as a dialog handles them, for windows
// that are not dialogs but hold controls.
#pragma once

#include "util/windows_win.h"

namespace tastwerk {

// Hands a keyboard message for a shown window that holds controls
// (WS_EX_CONTROLPARENT) to the dialog manager; true when it took it, and the
// message must then not be dispatched again. Every loop that takes messages
// off the queue calls it, the program's message loop and a wait's pump
// alike, so that the keys work the same while a handler waits.
bool HandleDialogKey(MSG& msg);

}  // namespace tastwerk
