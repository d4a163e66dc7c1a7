// What Tastwerk's diagnostic log costs: Tastwerk runs a second time with
// the log on, as the last link of every latency round and alone in idle
// windows of its own, and its rows compare it with Tastwerk with the log off.
#pragma once

#include "by_run.h"
#include "report.h"
#include "rig_win.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bench {

// Tastwerk with its log on, connected and idle, in as many windows as the
// others have and as long: alone, since one copy of Tastwerk runs at a
// time. Its figures go to `kTastwerkLog` of each; it returns what the log
// grew by in all the windows.
std::optional<std::uint64_t> MeasureIdleWithLog(Rig& rig, ByRun& wakeups, ByRun& cpuMs);

// The latency rows with the log on. `what` begins the rows' names, `exact`
// says whether every log-on press arrived as sent, and the log's bytes are
// per press and per round.
void ReportLogOnPresses(Rig& rig, Report& report, const std::string& what, const ByRun& median, const ByRun& p99,
                        const ByRun& logPerPress, const ByRun& logAtEnd, bool exact, std::size_t pressesPerRound);

// The idle rows with the log on; `idle` begins the rows' names.
void ReportLogOnIdle(Report& report, const std::string& idle, const ByRun& wakeups, const ByRun& cpuMs,
                     std::optional<std::uint64_t> idleLogBytes);

}  // namespace bench
