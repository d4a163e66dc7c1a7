// "Konfiguration speichern": the assignments and WinLIRC's path go into the
// settings file, and the user is told how that went.
#pragma once

#include "config/settings.h"
#include "ui/after_saving.h"
#include "util/windows_win.h"

#include <optional>
#include <string>

namespace tastwerk {

// Saves into `file`, with message boxes over `owner`: a failure is said
// plainly with the system's reason; after a save the user is asked the
// question of whoever shows the window (after_saving.h). Nothing when nothing
// was saved; otherwise what the answer does.
std::optional<AfterSaving> SaveAndAsk(HWND owner, const std::wstring& file, const Settings& settings, ShownAs shown);

}  // namespace tastwerk
