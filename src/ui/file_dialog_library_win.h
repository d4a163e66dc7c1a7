// The file dialog's two functions, from comdlg32 loaded when the dialog is
// first opened rather than at start: a module started by the host never
// opens it, and under Wine loading it with the printer DLLs it brings took
// about 7 ms of every start.
#pragma once

#include "util/windows_win.h"

#include <commdlg.h>

namespace tastwerk {

struct FileDialogFunctions {
  decltype(&::GetOpenFileNameW) open = nullptr;
  decltype(&::CommDlgExtendedError) lastError = nullptr;
  DWORD loadError = 0;  // why they are missing, when they are
};

// Loads comdlg32 from the system folder only, once, and keeps it for the
// life of the process, as an imported DLL would be.
const FileDialogFunctions& FileDialogLibrary();

}  // namespace tastwerk
