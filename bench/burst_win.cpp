// A burst: many lines at once, cut anywhere, as fast as the server sends
// them; the time from the first send to the last text's arrival, and that
// every line arrived, in order, once. One burst per program and run.
#include "measurements_win.h"

#include "by_run.h"
#include "link_findings.h"
#include "link_run_win.h"
#include "presses.h"
#include "sizes.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace bench {

using namespace std::chrono_literals;

void MeasureBurst(Rig& rig, Report& report) {
  const Sizes& sizes = rig.sizes();
  const std::vector<Press> presses = MakePresses(sizes.burstLines, 2);
  const std::string commands = FloodCommands(presses, 4096);
  ByRun time(kLinkCount, sizes.runs), share(kLinkCount, sizes.runs), cpu(kLinkCount, sizes.runs),
      wineserver(kLinkCount, sizes.runs);
  bool exact[kLinkCount];
  std::fill(std::begin(exact), std::end(exact), true);
  for (int run = 0; run < sizes.runs; ++run) {
    for (std::size_t l = 0; l < kTastwerkLog; ++l) {
      const auto result = RunLink(rig, kLinks[l], presses, commands, 120s);
      if (!result) {
        exact[l] = false;
        continue;
      }
      const Delivery& d = result->delivery;
      share.Set(l, run,
                d.sent == 0 ? 0.0
                            : 100.0 * static_cast<double>(d.Exact() && result->overwritten == 0 ? d.sent : d.matchedInOrder) /
                                  static_cast<double>(d.sent));
      if (!d.Exact() || result->overwritten != 0) {
        exact[l] = false;
        rig.Fail(std::string("burst: ") + kLinks[l].name + " delivered " + std::to_string(d.matchedInOrder) + " of " +
                 std::to_string(presses.size()) + " in order (" + std::to_string(d.received) + " texts, " +
                 std::to_string(result->overwritten) + " overwritten)");
        continue;
      }
      if (!result->sendStamps.empty() && !result->records.empty()) {
        time.Set(l, run, static_cast<double>(result->records.back().arrivedNs - result->sendStamps.front()) * kMs);
      }
      if (result->cpuPerTextUs) cpu.Set(l, run, *result->cpuPerTextUs);
      if (result->wineserverPerTextUs) wineserver.Set(l, run, *result->wineserverPerTextUs);
    }
  }
  const std::string what = "burst of " + std::to_string(sizes.burstLines) + " lines:";
  Row timeRow = time.MakeRow(what + " time for all", "ms");
  timeRow.ratio = time.RatioFigure(kTastwerk, kFloor);
  timeRow.target = "<= 1.1 × floor";
  timeRow.verdict = exact[kTastwerk] ? rig.Target(timeRow.ratio && timeRow.ratio->median <= 1.1) : Verdict::kFailed;
  report.rows.push_back(timeRow);
  Row order = share.MakeRow(what + " delivered, in order, once each", "%");
  order.target = "100 % in every run";
  order.verdict = exact[kTastwerk] ? Verdict::kMet : Verdict::kFailed;
  report.rows.push_back(order);

  report.findings.push_back("burst time by step: " + StepsFinding(time, "ms"));
  report.findings.push_back(CpuFinding("per line of a burst", cpu, wineserver, kTastwerkLog));
}

}  // namespace bench
