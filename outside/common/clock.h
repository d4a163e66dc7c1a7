// One clock for the stand-ins and the benchmark, so a time written by the
// WinLIRC-protocol server and one written by the reference host can be
// subtracted: the performance counter is one counter for all processes of a
// Windows session, and under Wine for all processes of one wineserver.
#pragma once

#include "util/windows_win.h"

#include <cstdint>

namespace outside {

// Nanoseconds since an arbitrary start, without the overflow that
// ticks * 1e9 would give after a few weeks of uptime.
inline int64_t ClockNanoseconds() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency * 1'000'000'000 + counter.QuadPart % frequency * 1'000'000'000 / frequency;
}

}  // namespace outside
