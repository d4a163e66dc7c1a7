#pragma once

#include "util/windows_win.h"

#include <string>

namespace tastwerk {

// The whole text of a window or control.
std::wstring WindowText(HWND window);

}  // namespace tastwerk
