// What a running process costs: CPU time and memory as Windows reports them
// (GetProcessTimes, GetProcessMemoryInfo), and, under Wine, CPU time to the
// nanosecond and wake-ups as Linux counts them for the Unix process that
// carries it (/proc, read through Wine's drive for the Unix root).
#pragma once

#include "util/windows_win.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bench {

struct CpuUse {
  double windowsMs = 0;                  // kernel + user, GetProcessTimes
  std::optional<double> linuxMs;         // sum of all threads' run time (schedstat)
  std::optional<std::uint64_t> wakeups;  // context switches of all threads
};

struct MemoryUse {
  std::size_t workingSet = 0;
  std::size_t peakWorkingSet = 0;
};

CpuUse ReadCpuUse(HANDLE process, std::optional<int> unixPid);
MemoryUse ReadMemoryUse(HANDLE process);

// The Unix process whose command line holds `fragment` (case ignored), such
// as the unique folder the benchmark runs its copies from. Only under Wine.
std::optional<int> FindUnixProcess(const std::string& fragment);
// The wineserver that serves the prefix named by WINEPREFIX, under Wine.
std::optional<int> FindWineserver();

}  // namespace bench
