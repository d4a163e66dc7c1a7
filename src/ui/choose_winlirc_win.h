// The user picks WinLIRC's program with the file dialog.
#pragma once

#include "util/windows_win.h"

#include <optional>
#include <string>

namespace tastwerk {

// Shows the file dialog over `owner` and returns the program chosen in it.
// Nothing when the user cancelled, when `owner` was closed meanwhile, or
// when the dialog could not open or the path could not be saved: those two
// the user is told in a message box.
std::optional<std::wstring> ChooseWinLircProgram(HWND owner);

}  // namespace tastwerk
