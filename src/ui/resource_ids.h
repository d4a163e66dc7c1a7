// Resource numbers shared by tastwerk.rc and the code that loads them. Plain
// macros, since the resource compiler reads this file too.
#pragma once

// The program's icon: a remote control. The lowest number, so that the
// shell shows it for tastwerk.exe.
#define IDI_TASTWERK 1
