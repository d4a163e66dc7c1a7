// The findings under the table that walk through the link programs: what
// each step from the floor to Tastwerk adds, and what each costs in CPU.
// Portable, no Windows header.
#pragma once

#include "by_run.h"
#include "links.h"

#include <cstddef>
#include <string>

namespace bench {

// "floor 344 us; + socket events ...: +8.6 (+2–+12) us; ...": each step's
// figure and what it adds to the one before, run by run.
std::string StepsFinding(const ByRun& figures, const std::string& unit);

// CPU time per text over the runs of each of the first `links` link
// programs, and of the wineserver meanwhile, which carries every message
// and socket event between the processes: time that adds latency but no CPU
// is a wait.
std::string CpuFinding(const std::string& what, const ByRun& program, const ByRun& wineserver,
                       std::size_t links = kLinkCount);

}  // namespace bench
