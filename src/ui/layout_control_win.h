// A control of the program's window made from its row of the layout table,
// placed for a dpi, and read.
#pragma once

#include "ui/layout.h"
#include "util/windows_win.h"

#include <string>

namespace tastwerk {

// Makes the control of `row` inside `parent`, with its caption and its
// class's styles, but without a place or a font: PlaceLayoutControl gives it
// those. Null when the system made none.
HWND CreateLayoutControl(HWND parent, const LayoutRow& row, HINSTANCE instance);

// Puts `control` where `row` says at `dpi` and gives it `font`; a label that
// is sized to its text is measured in that font.
void PlaceLayoutControl(HWND control, const LayoutRow& row, int dpi, HFONT font);

// The whole text of a window or control.
std::wstring WindowText(HWND window);

}  // namespace tastwerk
