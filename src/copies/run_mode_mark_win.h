// What a window of Tastwerk's says of its copy, readable by any process on
// the desktop: the run mode it carries from its creation, whether its end
// has begun, and as the module the host window it serves. A second start
// reads it: the window is hidden in both run modes until a settings window
// is shown, so how it looks cannot tell these apart.
#pragma once

#include "copies/run_mode.h"
#include "util/windows_win.h"

#include <cstdint>
#include <optional>

namespace tastwerk {

struct CopyMark {
  RunMode mode = RunMode::kSettings;
  bool ending = false;
  std::int32_t hostWindow = 0;  // as the module, once it has read it; 0 before
};

// While the window is being created (WM_NCCREATE), before CreateWindowEx
// returns it; another process may find it a moment earlier, unmarked.
bool MarkRunMode(HWND window, RunMode mode);
// The module's host window, once read from Module.ini.
void MarkHostWindow(HWND window, std::int32_t hostWindow);
// From the moment the copy's end begins.
void MarkCopyEnding(HWND window);
// Before the window is gone (WM_NCDESTROY): what a window was given it gives
// back.
void RemoveMarks(HWND window);
// The mark of a window of any process; none on a window not made by us, or
// made but not marked yet.
std::optional<CopyMark> ReadMark(HWND window);

}  // namespace tastwerk
