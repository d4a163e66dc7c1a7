// The run mode a window of Tastwerk's carries from its creation, readable by
// any process on the desktop. A second start reads it: the window is hidden
// in both run modes until a settings window is shown, so how it looks cannot
// tell a settings copy that is still starting from the module.
#pragma once

#include "app/run_mode.h"
#include "util/windows_win.h"

#include <optional>

namespace tastwerk {

// While the window is being created (WM_NCCREATE), before CreateWindowEx
// returns it; another process may find it a moment earlier, unmarked.
bool MarkRunMode(HWND window, RunMode mode);
// Before the window is gone (WM_NCDESTROY): what a window was given it gives
// back.
void RemoveRunModeMark(HWND window);
// The mark of a window of any process; none on a window not made by us, or
// made but not marked yet.
std::optional<RunMode> MarkedRunMode(HWND window);

}  // namespace tastwerk
