// What a run leaves behind: the table on standard output and in the out
// folder as results.md and results.csv, every latency sample by link, and
// the histogram's bins for the picture.
#pragma once

#include "measurements_win.h"
#include "report.h"

#include <string>

namespace bench {

void WriteResults(const std::wstring& out, const Report& report, const LatencySamples& latencies);

}  // namespace bench
