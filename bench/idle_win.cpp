// Idle: Tastwerk and the bare programs connected side by side with nothing
// arriving, their threads' wake-ups sampled through /proc, in one window per
// run, back to back; Tastwerk with its log on in windows of its own first.
#include "measurements_win.h"

#include "by_run.h"
#include "files_win.h"
#include "log_cost_win.h"
#include "sizes.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

namespace bench {

using namespace std::chrono_literals;
using tastwerk::testing::ChildProcess;

std::optional<ConnectedTastwerk> MeasureIdle(Rig& rig, Report& report) {
  const Sizes& sizes = rig.sizes();
  Host& host = rig.host();
  // Tastwerk with its log on first, then Tastwerk as it is, with the bare
  // programs beside it.
  ByRun wakeups(kLinkCount, sizes.runs), switches(kLinkCount, sizes.runs), cpuMs(kLinkCount, sizes.runs);
  const std::optional<std::uint64_t> idleLogBytes = MeasureIdleWithLog(rig, wakeups, cpuMs);
  std::wstring stamps, log;
  auto server = rig.StartServer(L"", stamps, log);
  if (!server) return std::nullopt;
  const std::size_t base = host.Count();
  auto tastwerk = rig.StartLink(kLinks[kTastwerk]);
  auto floor = rig.StartLink(kLinks[kFloor]);
  auto relay = rig.StartLink(kLinks[kRelay]);
  const auto failWithTheirState = [&](const std::string& what) {
    rig.FailWithTheirState(what, log,
                           {{kLinks[kTastwerk].name, tastwerk ? &*tastwerk : nullptr},
                            {kLinks[kFloor].name, floor ? &*floor : nullptr},
                            {kLinks[kRelay].name, relay ? &*relay : nullptr}});
  };
  if (!tastwerk || !floor || !relay || host.WaitFor(base + 1, 60s, 60s) < base + 1) {
    failWithTheirState("idle: Tastwerk or the bare programs did not come up");
    return std::nullopt;
  }
  server->WriteLine("wait-clients 3 60000");
  if (!tastwerk::testing::PollUntil([&] { return FileHas(log, "wait-clients 3: 3 connected"); }, 70s)) {
    failWithTheirState("idle: Tastwerk and the bare programs did not all connect");
    return std::nullopt;
  }
  const ChildProcess* const children[] = {&*tastwerk, &*floor, &*relay};  // by link: kTastwerk, kFloor, kRelay
  std::vector<tastwerk::UniqueHandle> handles;
  std::vector<std::optional<int>> pids;
  for (std::size_t l = 0; l < std::size(children); ++l) {
    handles.push_back(QueryHandle(*children[l]));
    pids.push_back(rig.UnixPid(kLinks[l]));
  }

  ::Sleep(static_cast<DWORD>(sizes.settleMs));
  struct ThreadFigures {
    bool main = false;
    ByRun wakeups{1, 0}, switches{1, 0};
  };
  std::vector<std::pair<int, ThreadFigures>> tastwerkThreads;
  for (int run = 0; run < sizes.runs; ++run) {
    WakeupSampler sampler(pids);
    std::vector<CpuUse> before;
    for (std::size_t l = 0; l < pids.size(); ++l) before.push_back(ReadCpuUse(handles[l].get(), pids[l]));
    sampler.Run(sizes.idleMs, kWakeupSampleMs);
    const auto results = sampler.Results();
    for (std::size_t l = 0; l < pids.size(); ++l) {
      const CpuUse after = ReadCpuUse(handles[l].get(), pids[l]);
      if (before[l].linuxMs && after.linuxMs) cpuMs.Set(l, run, *after.linuxMs - *before[l].linuxMs);
      if (!results[l]) continue;
      wakeups.Set(l, run, static_cast<double>(results[l]->wakeups));
      switches.Set(l, run, static_cast<double>(results[l]->switches));
    }
    if (!results[kTastwerk]) continue;
    for (const WakeupSampler::Thread& thread : results[kTastwerk]->threads) {
      auto known = std::find_if(tastwerkThreads.begin(), tastwerkThreads.end(),
                                [&](const auto& t) { return t.first == thread.tid; });
      if (known == tastwerkThreads.end()) {
        tastwerkThreads.push_back({thread.tid, {thread.main, ByRun(1, sizes.runs), ByRun(1, sizes.runs)}});
        known = tastwerkThreads.end() - 1;
      }
      known->second.wakeups.Set(0, run, static_cast<double>(thread.wakeups));
      known->second.switches.Set(0, run, static_cast<double>(thread.switches));
    }
  }
  const MemoryUse idleMemory = ReadMemoryUse(handles[kTastwerk].get());
  floor->Terminate();
  relay->Terminate();

  const double perTenSeconds = 10'000.0 / sizes.idleMs;
  const std::string idle = "idle " + std::to_string(sizes.idleMs / 1000) + " s, connected:";
  Row wakeupRow = wakeups.MakeRow(idle + " wake-ups", "count");
  wakeupRow.added = wakeups.DifferenceFigure(kTastwerk, kFloor);
  wakeupRow.target = "<= 2 per 10 s (the 5-s host watch)";
  wakeupRow.verdict = wakeupRow.tastwerk ? rig.Target(wakeupRow.tastwerk->median * perTenSeconds <= 2) : Verdict::kNone;
  wakeupRow.note = "a wake-up is a spell in which a thread of the program ran after it had slept through at least "
                   "one sample; every thread's context switches are read every " +
                   std::to_string(kWakeupSampleMs) + " ms through /proc";
  report.rows.push_back(wakeupRow);
  Row switchRow = switches.MakeRow(idle + " context switches (Linux, all threads)", "count");
  switchRow.added = switches.DifferenceFigure(kTastwerk, kFloor);
  switchRow.note = "under Wine one wake-up takes several: every call into the wineserver waits for its reply";
  report.rows.push_back(switchRow);
  Row cpuRow = cpuMs.MakeRow(idle + " CPU time (Linux, all threads)", "ms");
  cpuRow.added = cpuMs.DifferenceFigure(kTastwerk, kFloor);
  cpuRow.target = "< 1 ms per 10 s";
  cpuRow.verdict = cpuRow.tastwerk ? rig.Target(cpuRow.tastwerk->median * perTenSeconds < 1) : Verdict::kNone;
  report.rows.push_back(cpuRow);
  ReportLogOnIdle(report, idle, wakeups, cpuMs, idleLogBytes);
  if (!tastwerkThreads.empty()) {
    std::stable_partition(tastwerkThreads.begin(), tastwerkThreads.end(), [](const auto& t) { return t.second.main; });
    std::string threads = "idle, Tastwerk's threads (median of runs):";
    int number = 0;
    for (const auto& [tid, figures] : tastwerkThreads) {
      const auto w = figures.wakeups.FigureOf(0), s = figures.switches.FigureOf(0);
      threads += std::string(number == 0 ? " " : "; ") +
                 (figures.main ? std::string("main thread") : "thread " + std::to_string(number + 1)) + " " +
                 (w ? FormatFigure(*w) : std::string("-")) + " wake-ups, " + (s ? FormatFigure(*s) : std::string("-")) +
                 " context switches";
      ++number;
    }
    report.findings.push_back(threads);
  }

  // The stall goes on with this Tastwerk: its memory now is what the
  // floods' peaks are measured against.
  const std::string greeting = host.Read(base, base + 1).front().text;
  return ConnectedTastwerk{std::move(*server), stamps,  std::move(*tastwerk), std::move(handles[kTastwerk]),
                           idleMemory,         greeting.substr(0, greeting.find('|'))};
}

}  // namespace bench
