// One press's latency: the time from the server's send() to the host's
// WM_SETTEXT handler, on one clock for all processes, for every link.
#include "measurements_win.h"

#include "common/text.h"

#include "by_run.h"
#include "link_findings.h"
#include "link_run_win.h"
#include "log_cost_win.h"
#include "presses.h"
#include "sizes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>

namespace bench {

void MeasureLatency(Rig& rig, Report& report, LatencySamples& latencies) {
  const Sizes& sizes = rig.sizes();
  const std::vector<Press> presses = MakePresses(sizes.latencyPresses / sizes.latencyRounds, 1);
  std::string commands;
  for (const Press& press : presses) {
    commands += "send " + outside::EscapeBytes(press.line) + "\nsleep " + std::to_string(sizes.pressGapMs) + "\n";
  }
  const auto deadline = std::chrono::milliseconds(60'000 + presses.size() * 50);
  const std::size_t pressesPerRun = presses.size() * static_cast<std::size_t>(sizes.latencyRounds);
  ByRun median(kLinkCount, sizes.runs), p90(kLinkCount, sizes.runs), p99(kLinkCount, sizes.runs),
      max(kLinkCount, sizes.runs), cpu(kLinkCount, sizes.runs), wineserver(kLinkCount, sizes.runs),
      logPerPress(kLinkCount, sizes.runs), logAtEnd(kLinkCount, sizes.runs);
  bool exact[kLinkCount];
  std::fill(std::begin(exact), std::end(exact), true);
  for (int run = 0; run < sizes.runs; ++run) {
    // What each program's rounds of this run gave, summed.
    struct RunSums {
      std::vector<double> samples;
      double cpu = 0, wineserver = 0;
      int cpuRounds = 0, wineserverRounds = 0;
      std::uint64_t logBytes = 0, logBytesAtEnd = 0;
      bool logged = false, loggedAtEnd = false;
    } sums[kLinkCount];
    for (int round = 0; round < sizes.latencyRounds; ++round) {
      for (std::size_t l = 0; l < kLinkCount; ++l) {
        if (!exact[l]) continue;
        const auto result = RunLink(rig, kLinks[l], presses, commands, deadline);
        // One send per press, so the i-th send is the i-th press.
        if (!result || !result->delivery.Exact() || result->overwritten != 0 ||
            result->sendStamps.size() != presses.size()) {
          exact[l] = false;
          if (result) {
            rig.Fail(std::string("latency: ") + kLinks[l].name + " delivered " +
                     std::to_string(result->delivery.received) + " of " + std::to_string(presses.size()) +
                     ", first difference at " + std::to_string(result->delivery.firstDifference));
          }
          continue;
        }
        RunSums& sum = sums[l];
        for (std::size_t i = 0; i < presses.size(); ++i) {
          sum.samples.push_back(static_cast<double>(result->records[i].arrivedNs - result->sendStamps[i]) * kUs);
        }
        if (result->cpuPerTextUs) {
          sum.cpu += *result->cpuPerTextUs;
          ++sum.cpuRounds;
        }
        if (result->wineserverPerTextUs) {
          sum.wineserver += *result->wineserverPerTextUs;
          ++sum.wineserverRounds;
        }
        if (result->logBytesForPresses) {
          sum.logBytes += *result->logBytesForPresses;
          sum.logged = true;
        }
        if (result->logBytesAtEnd) {
          sum.logBytesAtEnd += *result->logBytesAtEnd;
          sum.loggedAtEnd = true;
        }
      }
    }
    for (std::size_t l = 0; l < kLinkCount; ++l) {
      const RunSums& sum = sums[l];
      if (!exact[l] || sum.samples.size() != pressesPerRun) continue;
      latencies[l].insert(latencies[l].end(), sum.samples.begin(), sum.samples.end());
      const Summary summary = Summarize(sum.samples);
      median.Set(l, run, summary.median);
      p90.Set(l, run, summary.p90);
      p99.Set(l, run, summary.p99);
      max.Set(l, run, summary.max);
      if (sum.cpuRounds != 0) cpu.Set(l, run, sum.cpu / sum.cpuRounds);
      if (sum.wineserverRounds != 0) wineserver.Set(l, run, sum.wineserver / sum.wineserverRounds);
      if (sum.logged) logPerPress.Set(l, run, static_cast<double>(sum.logBytes) / static_cast<double>(pressesPerRun));
      if (sum.loggedAtEnd) logAtEnd.Set(l, run, static_cast<double>(sum.logBytesAtEnd) / sizes.latencyRounds);
    }
  }

  const std::string what = "one press, server write to host window (" + std::to_string(pressesPerRun) + " a run, in " +
                           std::to_string(sizes.latencyRounds) + " rounds):";
  if (median.Of(kTastwerk).empty() || median.Of(kFloor).empty()) {
    Row failed{what + " latency", "us"};
    failed.verdict = Verdict::kFailed;
    report.rows.push_back(failed);
    return;
  }
  Row medianRow = median.MakeRow(what + " median", "us");
  medianRow.ratio = median.RatioFigure(kTastwerk, kFloor);
  const std::vector<double> ratios = median.Ratios(kTastwerk, kFloor);
  medianRow.target = "<= 1.05 × floor in every run";
  medianRow.verdict = rig.Target(ratios.size() == static_cast<std::size_t>(sizes.runs) &&
                                 std::all_of(ratios.begin(), ratios.end(), [](double r) { return r <= 1.05; }));
  Row p90Row = p90.MakeRow(what + " p90", "us");
  p90Row.ratio = p90.RatioFigure(kTastwerk, kFloor);
  Row p99Row = p99.MakeRow(what + " p99", "us");
  p99Row.added = p99.DifferenceFigure(kTastwerk, kFloor);
  p99Row.target = "<= floor + 150 us";
  p99Row.verdict = rig.Target(p99Row.added && p99Row.added->median <= 150);
  Row maxRow = max.MakeRow(what + " max", "us");
  maxRow.added = max.DifferenceFigure(kTastwerk, kFloor);
  if (!exact[kTastwerk] || !exact[kFloor]) medianRow.verdict = p99Row.verdict = Verdict::kFailed;
  for (Row* row : {&medianRow, &p90Row, &p99Row, &maxRow}) report.rows.push_back(*row);

  ReportLogOnPresses(rig, report, what, median, p99, logPerPress, logAtEnd, exact[kTastwerkLog], presses.size());

  report.findings.push_back("median latency by step, from the floor to Tastwerk: " + StepsFinding(median, "us"));
  report.findings.push_back("p99 latency by step: " + StepsFinding(p99, "us"));
  if (const auto check = median.DifferenceFigure(kFloor, kRelay)) {
    report.findings.push_back("the floor against the bare relay, median latency: " + FormatFigure(*check, true) +
                              " us, what asking for the host's empty window (one WM_GETTEXT per text) and "
                              "framing cost");
  }
  if (const auto handOver = median.DifferenceFigure(kFloorThread, kFloor)) {
    report.findings.push_back("the floor with socket events as window messages and a hand-over of each text to a "
                              "writer thread (Tastwerk's way before it read on its host thread), median latency: " +
                              FormatFigure(*handOver, true) + " us over the floor");
  }
  report.findings.push_back(CpuFinding("per press", cpu, wineserver));
}

}  // namespace bench
