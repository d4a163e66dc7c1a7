// What the system says about an error code, for messages a user reads.
#pragma once

#include "util/windows_win.h"

#include <string>

namespace tastwerk {

// The system's own words for `error` followed by its number ("... (Fehler
// 5)"), or the number alone when the system has no text for it.
std::wstring SystemErrorText(DWORD error);

}  // namespace tastwerk
