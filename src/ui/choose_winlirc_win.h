// The user picks WinLIRC's program with the file dialog.
#pragma once

#include "ui/file_dialog_library_win.h"
#include "util/windows_win.h"

#include <optional>
#include <string>

namespace tastwerk {

// Shows the file dialog over `owner`, open on `current` (the program chosen
// so far, in its folder; none when empty), and returns the program chosen
// in it. Nothing when the user cancelled, when `owner` was closed
// meanwhile, or when the dialog could not open or the path could not be
// saved: those two the user is told in a message box.
std::optional<std::wstring> ChooseWinLircProgram(HWND owner, const std::wstring& current);
// The same with the dialog's functions given, for a test to stand in for
// what the system's dialog does.
std::optional<std::wstring> ChooseWinLircProgram(HWND owner, const std::wstring& current,
                                                 const FileDialogFunctions& fileDialog);

}  // namespace tastwerk
