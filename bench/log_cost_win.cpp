#include "log_cost_win.h"

#include "files_win.h"
#include "links.h"
#include "process_stats_win.h"
#include "sizes.h"
#include "tastwerk_log_win.h"

#include <chrono>
#include <vector>

namespace bench {

using namespace std::chrono_literals;

std::optional<std::uint64_t> MeasureIdleWithLog(Rig& rig, ByRun& wakeups, ByRun& cpuMs) {
  const Sizes& sizes = rig.sizes();
  Host& host = rig.host();
  std::optional<std::uint64_t> logGrowth;
  std::wstring stamps, log;
  auto server = rig.StartServer(L"", stamps, log);
  if (!server) return logGrowth;
  const Link& link = kLinks[kTastwerkLog];
  const std::size_t base = host.Count();
  auto tastwerk = rig.StartLink(link);
  if (!tastwerk || host.WaitFor(base + 1, 60s, 60s) < base + 1) {
    rig.FailWithTheirState("idle: Tastwerk with its log on did not come up", log,
                           {{link.name, tastwerk ? &*tastwerk : nullptr}});
  } else {
    server->WriteLine("wait-clients 1 60000");
    if (!tastwerk::testing::PollUntil([&] { return FileHas(log, "wait-clients 1: 1 connected"); }, 70s)) {
      rig.FailWithTheirState("idle: Tastwerk with its log on did not connect", log, {{link.name, &*tastwerk}});
    } else {
      const auto handle = QueryHandle(*tastwerk);
      const std::vector<std::optional<int>> pids = {rig.UnixPid(link)};
      ::Sleep(static_cast<DWORD>(sizes.settleMs));
      const std::optional<std::uint64_t> logBefore = rig.LogBytes();
      for (int run = 0; run < sizes.runs; ++run) {
        WakeupSampler sampler(pids);
        const CpuUse before = ReadCpuUse(handle.get(), pids[0]);
        sampler.Run(sizes.idleMs, kWakeupSampleMs);
        const CpuUse after = ReadCpuUse(handle.get(), pids[0]);
        if (before.linuxMs && after.linuxMs) cpuMs.Set(kTastwerkLog, run, *after.linuxMs - *before.linuxMs);
        if (const auto result = sampler.Results().front()) {
          wakeups.Set(kTastwerkLog, run, static_cast<double>(result->wakeups));
        }
      }
      const std::optional<std::uint64_t> logAfter = rig.LogBytes();
      logGrowth = Growth(logBefore, logAfter);
    }
  }
  if (tastwerk) rig.EndLink(link, *tastwerk);
  server->WriteLine("exit");
  server->WaitForExit(15s);
  return logGrowth;
}

void ReportLogOnPresses(Rig& rig, Report& report, const std::string& what, const ByRun& median, const ByRun& p99,
                        const ByRun& logPerPress, const ByRun& logAtEnd, bool exact, std::size_t pressesPerRound) {
  // The same presses through Tastwerk with its log on, against Tastwerk with
  // it off, run by run.
  Row logMedianRow{what + " median, log on", "us"};
  logMedianRow.tastwerk = median.FigureOf(kTastwerkLog);
  logMedianRow.ratio = median.RatioFigure(kTastwerkLog, kTastwerk);
  logMedianRow.comparedWith = "log off";
  Row logP99Row{what + " p99, log on", "us"};
  logP99Row.tastwerk = p99.FigureOf(kTastwerkLog);
  logP99Row.added = p99.DifferenceFigure(kTastwerkLog, kTastwerk);
  logP99Row.comparedWith = "log off";
  if (!exact) logMedianRow.verdict = logP99Row.verdict = Verdict::kFailed;
  const auto perPress = logPerPress.FigureOf(kTastwerkLog);
  const auto atEnd = logAtEnd.FigureOf(kTastwerkLog);
  if (exact && (!perPress || perPress->min <= 0)) {
    rig.Fail("latency: Tastwerk with its log on logged nothing for its presses");
  }
  logMedianRow.note =
      "Tastwerk with \"Protokoll=1\" in section [Diagnose] of its settings file, the one key the bench adds, "
      "in the same runs, its turn after the others'; compared with Tastwerk with its log off, run by run. With "
      "the log off nothing else changes: the key is removed again, the settings file is then the same byte for "
      "byte, no log file appears, and the log-off figures are the Tastwerk rows above. The log took " +
      (perPress ? FormatFigure(*perPress) : std::string("-")) + " bytes per press (from the first press to the "
      "last text's arrival, " + std::to_string(pressesPerRound) + " presses a round), " +
      (atEnd ? FormatFigure(*atEnd) : std::string("-")) +
      " bytes a round with its lines at start and end; it is deleted after each round";
  report.rows.push_back(logMedianRow);
  report.rows.push_back(logP99Row);
}

void ReportLogOnIdle(Report& report, const std::string& idle, const ByRun& wakeups, const ByRun& cpuMs,
                     std::optional<std::uint64_t> idleLogBytes) {
  Row logWakeupRow{idle + " wake-ups, log on", "count"};
  logWakeupRow.tastwerk = wakeups.FigureOf(kTastwerkLog);
  logWakeupRow.added = wakeups.DifferenceFigure(kTastwerkLog, kTastwerk);
  logWakeupRow.comparedWith = "log off";
  logWakeupRow.note = "Tastwerk with its log on, started alone before the others (one copy of Tastwerk runs at a "
                      "time) and idle in as many windows of the same length; compared with Tastwerk with its log "
                      "off, window by window. The log grew by " +
                      (idleLogBytes ? std::to_string(*idleLogBytes) : std::string("-")) +
                      " bytes in all its idle windows";
  report.rows.push_back(logWakeupRow);
  Row logCpuRow{idle + " CPU time (Linux, all threads), log on", "ms"};
  logCpuRow.tastwerk = cpuMs.FigureOf(kTastwerkLog);
  logCpuRow.added = cpuMs.DifferenceFigure(kTastwerkLog, kTastwerk);
  logCpuRow.comparedWith = "log off";
  report.rows.push_back(logCpuRow);
}

}  // namespace bench
