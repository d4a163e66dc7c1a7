// The measurements a run makes, in the order the harness makes them. Each
// adds its rows and findings to the report and tells the rig of every text
// that did not arrive as it should.
#pragma once

#include "util/unique_handle_win.h"

#include "child_process_win.h"

#include "links.h"
#include "process_stats_win.h"
#include "report.h"
#include "rig_win.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Every press's latency in microseconds, all runs', by link.
using LatencySamples = std::array<std::vector<double>, kLinkCount>;

// One press at a time, the programs taking turns round by round.
void MeasureLatency(Rig& rig, Report& report, LatencySamples& latencies);
// Many lines at once, as fast as the server can send them.
void MeasureBurst(Rig& rig, Report& report);

// Tastwerk as the idle measurement leaves it, connected, for the stall.
struct ConnectedTastwerk {
  tastwerk::testing::ChildProcess server;
  std::wstring serverStamps;
  tastwerk::testing::ChildProcess tastwerk;
  tastwerk::UniqueHandle handle;  // to read its memory
  MemoryUse idleMemory;
  std::string box;  // the number its greeting framed
};
// Connected, nothing arriving: wake-ups, context switches and CPU time.
std::optional<ConnectedTastwerk> MeasureIdle(Rig& rig, Report& report);
// The host stops taking texts while floods arrive, then says "AppClose"
// while stalled; Tastwerk has ended when it returns.
void MeasureStall(Rig& rig, Report& report, ConnectedTastwerk& connected);

// From the start of the process to its greeting at the host.
void MeasureStartUp(Rig& rig, Report& report);

}  // namespace bench
