// Start-up: from starting the process to its "Register" at the host, for
// Tastwerk, the bare start-up program started like Tastwerk (the floor
// here) and the bare program alone, each taking its turn.
#include "measurements_win.h"

#include "common/clock.h"

#include "ascii_text.h"
#include "by_run.h"
#include "sizes.h"
#include "stats.h"

#include <chrono>
#include <iterator>

namespace bench {

using namespace std::chrono_literals;
using tastwerk::testing::ChildProcess;

void MeasureStartUp(Rig& rig, Report& report) {
  const Sizes& sizes = rig.sizes();
  Host& host = rig.host();
  std::wstring stamps, log;
  auto server = rig.StartServer(L"", stamps, log);
  if (!server) return;
  const std::wstring greeting = L" --host " + std::to_wstring(host.handle());
  const struct {
    std::wstring command;
    bool isTastwerk;
  } programs[] = {
      {Quoted(rig.tastwerkExe()) + L" /Mod", true},
      {Quoted(rig.bareStartDllsExe()) + greeting, false},
      {Quoted(rig.bareStartExe()) + greeting, false},
  };
  ByRun medians(std::size(programs), sizes.runs);
  // The first round warms the file cache and Wine's loader and is not counted.
  for (int run = -1; run < sizes.runs; ++run) {
    std::vector<double> times[std::size(programs)];
    for (int start = 0; start < (run < 0 ? 1 : sizes.startsPerRun); ++start) {
      // The bare program first, as it always went; each takes its turn.
      for (std::size_t p = std::size(programs); p-- > 0;) {
        const std::size_t base = host.Count();
        const std::int64_t started = outside::ClockNanoseconds();
        auto child = ChildProcess::Start(programs[p].command);
        if (!child || host.WaitFor(base + 1, 60s, 60s) < base + 1) {
          rig.Fail("start-up: no greeting reached the host");
          return;
        }
        times[p].push_back(static_cast<double>(host.Read(base, base + 1).front().arrivedNs - started) * kMs);
        if (programs[p].isTastwerk) host.Tell("say AppClose");
        if (!child->WaitForExit(15s)) {
          rig.Fail("start-up: a program did not end");
          child->Terminate();
        }
      }
    }
    if (run < 0) continue;
    for (std::size_t p = 0; p < std::size(programs); ++p) medians.Set(p, run, Median(times[p]));
  }
  server->WriteLine("exit");
  server->WaitForExit(15s);
  constexpr std::size_t kStartedLikeTastwerk = 1, kBare = 2;
  const auto tastwerk = medians.FigureOf(0), floor = medians.FigureOf(kStartedLikeTastwerk),
             bare = medians.FigureOf(kBare);
  if (!tastwerk || !floor || !bare) return;
  Row row{"start to \"Register\" at the host (median of " + std::to_string(sizes.startsPerRun) + " starts a run)",
          "ms"};
  row.tastwerk = tastwerk;
  row.floor = floor;
  row.ratio = medians.RatioFigure(0, kStartedLikeTastwerk);
  row.target = "<= 1.25 × floor";
  row.verdict = rig.Target(row.ratio && row.ratio->median <= 1.25);
  row.note = "the floor here is the bare start-up program started like Tastwerk: Tastwerk's manifest (common "
             "controls 6), the system DLLs it imports, the common controls and Winsock set-up; it makes one window "
             "and writes \"Register\". The same program without those took " +
             FormatFigure(*bare) + " ms";
  report.rows.push_back(row);
  const auto dlls = medians.DifferenceFigure(kStartedLikeTastwerk, kBare),
             own = medians.DifferenceFigure(0, kStartedLikeTastwerk);
  report.findings.push_back("start-up by step: bare program " + FormatFigure(*bare) +
                            " ms; + Tastwerk's manifest, system DLLs, common controls and Winsock set-up: " +
                            FormatFigure(*floor) + " ms (" + FormatFigure(*dlls, true) +
                            "); + Tastwerk's own start-up: " + FormatFigure(*tastwerk) + " ms (" +
                            FormatFigure(*own, true) + ")");
}

}  // namespace bench
