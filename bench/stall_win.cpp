// Stall: the host stops emptying its window while a flood arrives, then
// resumes. Twice, the second flood three times the first: memory that
// holds on to what arrives grows with the flood, a bounded queue does not.
// Then the host stalls again and says "AppClose" while Tastwerk waits for it.
#include "measurements_win.h"

#include "common/clock.h"

#include "presses.h"
#include "server_sends_win.h"
#include "sizes.h"
#include "stats.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace bench {
namespace {

using namespace std::chrono_literals;

std::string Kib(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

Figure One(double value) { return OverRuns({value}); }

// From a thread of its own: the server may stop reading its input while
// its sends wait for Tastwerk, and we have to keep measuring.
std::thread Feed(tastwerk::testing::ChildProcess& server, const std::string& commands) {
  return std::thread([&server, commands] {
    std::istringstream lines(commands);
    for (std::string line; std::getline(lines, line);) {
      if (!server.WriteLine(line)) return;
    }
  });
}

}  // namespace

void MeasureStall(Rig& rig, Report& report, ConnectedTastwerk& connected) {
  const Sizes& sizes = rig.sizes();
  Host& host = rig.host();
  const MemoryUse& idleMemory = connected.idleMemory;
  std::size_t previousPeak = 0, previousFlood = 0;
  for (const std::size_t lines : {sizes.stallLines, sizes.stallLines * 3}) {
    const std::vector<Press> presses = MakePresses(lines, static_cast<unsigned>(lines));
    host.Tell("clear-after never");
    ::Sleep(100);  // the host takes its commands from another thread
    const std::size_t stallBase = host.Count();
    const std::int64_t stallStart = outside::ClockNanoseconds();
    std::thread feeder = Feed(connected.server, FloodCommands(presses, 4096));
    std::size_t peak = idleMemory.workingSet;
    const double stallEnd = tastwerk::testing::NowMs() + sizes.stallMs;
    while (tastwerk::testing::NowMs() < stallEnd) {
      peak = std::max(peak, ReadMemoryUse(connected.handle.get()).workingSet);
      ::Sleep(20);
    }
    const std::int64_t resumed = outside::ClockNanoseconds();
    host.Tell("clear-after 0");
    const std::size_t arrived = host.WaitFor(stallBase + presses.size(), kQuietAfterStall, 180s);
    feeder.join();
    peak = std::max(peak, ReadMemoryUse(connected.handle.get()).workingSet);

    std::vector<std::string> texts;
    std::size_t overwritten = 0;
    for (const Record& record : host.Read(stallBase, arrived)) {
      texts.push_back(record.text);
      overwritten += record.overwrote ? 1 : 0;
    }
    const Delivery delivery = CompareDelivery(ExpectedTexts(presses, kLinks[kTastwerk], connected.box), texts);
    std::size_t floodBytes = 0;
    for (const Press& press : presses) floodBytes += press.line.size();
    // How far the server had got when the host resumed: the rest was still
    // waiting in the server, held back by TCP.
    std::size_t sentBeforeResume = 0;
    for (const auto& [at, bytes] : ReadSends(connected.serverStamps)) {
      if (at >= stallStart && at < resumed) sentBeforeResume += bytes;
    }

    const std::string stall = "host stall, " + std::to_string(lines) + " lines (one run):";
    Row memory{stall + " working set, peak", "KiB"};
    memory.tastwerk = One(static_cast<double>(peak / 1024));
    const std::string growth = "Tastwerk's idle working set was " + Kib(idleMemory.workingSet) +
                               " (GetProcessMemoryInfo), so the peak is " +
                               (peak >= idleMemory.workingSet ? "+" + Kib(peak - idleMemory.workingSet)
                                                              : "-" + Kib(idleMemory.workingSet - peak));
    if (previousFlood == 0) {
      memory.note = growth + "; the flood is " + Kib(floodBytes) + ", of which " + Kib(sentBeforeResume) +
                    " had left the server when the host resumed";
    } else {
      // Holding on to the flood would add at least the bytes of the larger
      // flood; half of that is far above what page noise adds.
      const std::size_t allowance = (floodBytes - previousFlood) / 2;
      memory.target = "peak not above the smaller flood's + " + Kib(allowance);
      memory.verdict = rig.Target(peak <= previousPeak + allowance);
      memory.note = growth + "; a flood of " + Kib(floodBytes) + " (" + Kib(sentBeforeResume) +
                    " had left the server when the host resumed), " + Kib(floodBytes - previousFlood) +
                    " more than the first; the peak rose by " +
                    (peak > previousPeak ? Kib(peak - previousPeak) : std::string("0 KiB"));
    }
    report.rows.push_back(memory);
    previousPeak = std::max(previousPeak, peak);
    previousFlood = floodBytes;

    Row order{stall + " texts that reached the host, in order", "count"};
    order.tastwerk = One(static_cast<double>(delivery.received));
    order.target = "in order, none twice";
    order.verdict = delivery.InOrderSubset() ? Verdict::kMet : Verdict::kFailed;
    order.note = std::to_string(delivery.matchedInOrder) + " of " + std::to_string(presses.size()) + " in order; " +
                 std::to_string(overwritten) +
                 " replaced a text the stalled host had not taken, once Tastwerk's wait for it ran out";
    if (!delivery.InOrderSubset()) rig.Fail("stall: texts reached the host out of order or twice");
    report.rows.push_back(order);
  }

  // Responsive while stalled: the host stalls again under a new flood, and
  // says "AppClose" while Tastwerk waits for it.
  host.Tell("clear-after never");
  ::Sleep(100);
  std::thread again = Feed(connected.server, FloodCommands(MakePresses(sizes.stallLines, 4), 4096));
  ::Sleep(static_cast<DWORD>(sizes.stallMs / 2));
  const std::int64_t asked = outside::ClockNanoseconds();
  host.Tell("say AppClose");
  const bool ended = connected.tastwerk.WaitForExit(30s).has_value();
  const std::int64_t gone = outside::ClockNanoseconds();
  Row close{"host stall, " + std::to_string(sizes.stallLines) + " lines (one run): \"AppClose\" acted on (process ended)",
            "ms"};
  if (ended) close.tastwerk = One(static_cast<double>(gone - asked) * kMs);
  close.target = "<= 1000 ms";
  close.verdict = rig.Target(ended && close.tastwerk->median <= 1000);
  if (!ended) rig.Fail("stall: Tastwerk did not end on \"AppClose\"");
  report.rows.push_back(close);
  if (!ended) connected.tastwerk.Terminate();
  again.join();
  connected.server.WriteLine("exit");
  connected.server.WaitForExit(15s);
  host.Tell("clear-after 0");
  host.Tell("clear");
}

}  // namespace bench
