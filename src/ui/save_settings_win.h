// "Konfiguration speichern": the assignments and WinLIRC's path go into the
// settings file, and the user is told how that went.
#pragma once

#include "config/settings.h"
#include "util/windows_win.h"

#include <string>

namespace tastwerk {

// Saves into `file`, with message boxes over `owner`: a failure is said
// plainly with the system's reason; after a save the user is asked whether
// to end the program. True when the answer was yes.
bool SaveAndAskToEnd(HWND owner, const std::wstring& file, const Settings& settings);

}  // namespace tastwerk
