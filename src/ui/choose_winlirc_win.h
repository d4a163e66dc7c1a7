// The user picks WinLIRC's program with the file dialog.
#pragma once

#include "util/windows_win.h"

#include <commdlg.h>

#include <optional>
#include <string>

namespace tastwerk {

// The file dialog's two functions. The program takes them from comdlg32,
// loaded when the dialog is first opened rather than at start: a module
// started by the host never opens it, and under Wine loading it, with the
// printer DLLs it brings, would slow every start.
struct FileDialogFunctions {
  decltype(&::GetOpenFileNameW) open = nullptr;
  decltype(&::CommDlgExtendedError) lastError = nullptr;
  DWORD loadError = 0;  // why they are missing, when they are
};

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
