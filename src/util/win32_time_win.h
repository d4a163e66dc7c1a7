// Win32 takes its times as DWORD milliseconds; the program keeps them as
// std::chrono durations. A time becomes a count here, in the call that
// hands it to the system, and nowhere else.
#pragma once

#include "util/windows_win.h"

#include <chrono>

namespace tastwerk {

// A timeout or a period in the system's terms: never negative, and never
// INFINITE, which would wait for good.
constexpr DWORD Win32Milliseconds(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return 0;
  if (duration.count() >= static_cast<std::chrono::milliseconds::rep>(INFINITE)) return INFINITE - 1;
  return static_cast<DWORD>(duration.count());
}

// Timer `id` of `window` fires every `period` from now on, replacing its
// period if it runs. False when the system refuses.
inline bool SetWindowTimer(HWND window, UINT_PTR id, std::chrono::milliseconds period) {
  return ::SetTimer(window, id, Win32Milliseconds(period), nullptr) != 0;
}

}  // namespace tastwerk
