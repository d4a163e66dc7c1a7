// What the system says about an error code, for messages a user reads.
#pragma once

#include "util/windows_win.h"

#include <string>
#include <string_view>

namespace tastwerk {

// The system's own words for `error` followed by its number ("... (Fehler
// 5)"), or the number alone when the system has no text for it.
std::wstring SystemErrorText(DWORD error);

// The same, with what the error is about standing where the system's text
// has its "%1" ("%1 is not a valid Win32 application"), as it would say it.
std::wstring SystemErrorText(DWORD error, std::wstring_view subject);

}  // namespace tastwerk
