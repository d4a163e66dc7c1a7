// The settings window's frame: its size around the client area the layout
// asks for, and its place on the screen.
#pragma once

#include "util/windows_win.h"

namespace tastwerk {

// Sizes `window` so that its client area is `width` x `height` pixels at
// `dpi`; its top left corner stays where it is.
void SizeClientArea(HWND window, int width, int height, int dpi);

// Puts `window` in the middle of the screen's work area, the taskbar left out.
void CentreOnWorkArea(HWND window);

}  // namespace tastwerk
