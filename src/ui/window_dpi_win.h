// The dpi of the screen a window stands on, and the measures that go with
// it. Each screen has a dpi of its own since Windows 10; before that, and
// wherever the per-screen functions are missing, the whole desktop has the
// one system dpi.
#pragma once

#include "util/windows_win.h"

namespace tastwerk {

int WindowDpi(HWND window);
// AdjustWindowRectEx for a window at `dpi`: the frame around a client area.
void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
// GetSystemMetrics as it is at `dpi`.
int SystemMetricForDpi(int index, int dpi);

}  // namespace tastwerk
