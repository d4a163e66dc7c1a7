// Driving the windows of another process the way a user would, from a test:
// finding them, reading their texts, pressing their buttons. Everything is
// polled for with a deadline, since the other process answers in its own time.
#pragma once

#include "util/windows_win.h"

#include <chrono>
#include <string>
#include <vector>

namespace tastwerk::testing {

inline constexpr std::chrono::milliseconds kUiDeadline{30'000};

// Visible top-level windows of process `pid` of class `className` (any when
// null), in no particular order.
std::vector<HWND> TopWindowsOf(DWORD pid, const wchar_t* className = nullptr);

// The one visible top-level window of `pid` with this class and title, once
// it is there; null when it did not come within the deadline.
HWND WaitForWindow(DWORD pid, const wchar_t* className, const std::wstring& title);

// A dialog (message box, file dialog) of `pid` other than `except`, once
// one is shown.
HWND WaitForDialog(DWORD pid, HWND except = nullptr);

// The class name of a window of any process.
std::wstring ClassOf(HWND window);

// The text of a window of any process.
std::wstring TextOf(HWND window);
bool SetTextOf(HWND window, const std::wstring& text);

// Presses a button as a click would, without waiting for what it does.
void Click(HWND button);

}  // namespace tastwerk::testing
