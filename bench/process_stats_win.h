// What a running process costs: CPU time and memory as Windows reports them
// (GetProcessTimes, GetProcessMemoryInfo), and, under Wine, CPU time to the
// nanosecond, context switches and wake-ups as Linux counts them for the
// Unix process that carries it (/proc, read through Wine's drive for the
// Unix root).
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include "child_process_win.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct CpuUse {
  double windowsMs = 0;                  // kernel + user, GetProcessTimes
  std::optional<double> linuxMs;         // sum of all threads' run time (schedstat)
  std::optional<std::uint64_t> switches;  // context switches of all threads
};

struct MemoryUse {
  std::size_t workingSet = 0;
  std::size_t peakWorkingSet = 0;
};

// A handle that can ask a child for its times and memory.
tastwerk::UniqueHandle QueryHandle(const tastwerk::testing::ChildProcess& child);

CpuUse ReadCpuUse(HANDLE process, std::optional<int> unixPid);
MemoryUse ReadMemoryUse(HANDLE process);

// How often the threads of some Unix processes wake up while they should be
// idle: each thread's context-switch count is read at short intervals, and
// a spell in which it rose after a sample in which it did not is one
// wake-up (CountWakeups). A wake-up under Wine is several switches, since
// every call into the wineserver waits for its reply. The files stay open
// and are read again from their start, which under Wine needs no call into
// the wineserver, so the sampling costs the measured programs nothing.
class WakeupSampler {
 public:
  struct Thread {
    int tid = 0;
    bool main = false;  // the process's first thread
    std::size_t wakeups = 0;
    std::uint64_t switches = 0;
  };
  struct Process {
    std::size_t wakeups = 0;  // spells in which any of its threads ran
    std::uint64_t switches = 0;
    std::vector<Thread> threads;  // the main thread first, then by tid
  };

  // The threads the processes have now; a process without a pid has none.
  explicit WakeupSampler(const std::vector<std::optional<int>>& pids);
  // Samples every `intervalMs` for `durationMs`, from now.
  void Run(int durationMs, int intervalMs);
  // What Run saw of each process, in the order given; nothing for a process
  // whose threads could not be read.
  std::vector<std::optional<Process>> Results() const;

 private:
  struct Watched {
    std::size_t process;
    int tid;
    bool main;
    tastwerk::UniqueFileHandle status;
    std::vector<std::uint64_t> counts;
  };
  std::size_t processes_;
  std::vector<Watched> threads_;
};

// The Unix process whose command line holds `fragment` (case ignored), such
// as the unique folder the benchmark runs its copies from. Only under Wine.
std::optional<int> FindUnixProcess(const std::string& fragment);
// The wineserver that serves the prefix named by WINEPREFIX, under Wine.
std::optional<int> FindWineserver();

}  // namespace bench
