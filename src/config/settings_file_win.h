// Saving the settings file so that it is always either the old file or the
// whole new one: a save that stops half-way must not leave a file with some
// assignments written and the rest lost.
#pragma once

#include "config/settings.h"
#include "util/windows_win.h"

#include <string>

namespace tastwerk {

struct SaveResult {
  bool saved = false;
  DWORD error = ERROR_SUCCESS;  // why not, as the system said it
};

// Writes `settings` (WriteSettings says which values) into a copy of
// `settingsFile` beside it, with the same profile functions as every other
// write, so other sections and keys stay as they were; then puts the copy in
// the file's place in one step. Creates no folder. On failure the old file
// is as it was and no copy is left behind.
SaveResult SaveSettingsFile(const std::wstring& settingsFile, const Settings& settings);

}  // namespace tastwerk
