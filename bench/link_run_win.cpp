#include "link_run_win.h"

#include "files_win.h"
#include "process_stats_win.h"
#include "server_sends_win.h"
#include "tastwerk_log_win.h"

namespace bench {

using namespace std::chrono_literals;

std::optional<Round> RunLink(Rig& rig, const Link& link, const std::vector<Press>& presses,
                             const std::string& commands, std::chrono::milliseconds deadline) {
  Host& host = rig.host();
  const std::wstring script = rig.NextFile(L"script");
  // The pause lets us take the CPU readings before the first press.
  WriteWholeFile(script, "wait-clients 1 60000\nsleep 1000\n" + commands);
  std::wstring stamps, log;
  auto server = rig.StartServer(script, stamps, log);
  if (!server) return std::nullopt;
  std::size_t base = host.Count();
  auto client = rig.StartLink(link);
  if (!client) {
    rig.Fail(std::string("cannot start ") + link.name);
    return std::nullopt;
  }
  std::string box;
  if (link.arguments == nullptr) {
    // Tastwerk greets the host first; the number before "|" is its box.
    if (host.WaitFor(base + 1, 60s, 60s) < base + 1) {
      rig.Fail("Tastwerk did not register with the host");
      client->Terminate();
      return std::nullopt;
    }
    const std::string greeting = host.Read(base, base + 1).front().text;
    box = greeting.substr(0, greeting.find('|'));
    ++base;
  }
  const auto unixPid = rig.UnixPid(link);
  const auto handle = QueryHandle(*client);
  const CpuUse clientBefore = ReadCpuUse(handle.get(), unixPid),
               serverBefore = ReadCpuUse(nullptr, rig.wineserverPid());
  const std::optional<std::uint64_t> logBefore = link.logOn ? rig.LogBytes() : std::nullopt;
  const bool beforeFirstPress = host.Count() == base;
  const std::size_t arrived = host.WaitFor(base + presses.size(), 10s, deadline);
  const CpuUse clientAfter = ReadCpuUse(handle.get(), unixPid), serverAfter = ReadCpuUse(nullptr, rig.wineserverPid());
  // Tastwerk writes a press's lines before its text goes to the host, so
  // with the last text in, the presses' lines are all there.
  const std::optional<std::uint64_t> logAfter = link.logOn ? rig.LogBytes() : std::nullopt;
  server->WriteLine("exit");
  server->WaitForExit(15s);

  Round round;
  round.logBytesAtEnd = rig.EndLink(link, *client);
  if (beforeFirstPress) round.logBytesForPresses = Growth(logBefore, logAfter);
  round.records = host.Read(base, arrived);
  round.sendStamps = ReadSendStamps(stamps);
  std::vector<std::string> texts;
  for (const Record& record : round.records) {
    texts.push_back(record.text);
    round.overwritten += record.overwrote ? 1 : 0;
  }
  // A bare program frames with its own box, which only its texts tell.
  if (link.arguments != nullptr && link.framed && !texts.empty()) box = texts.front().substr(0, texts.front().find('|'));
  round.delivery = CompareDelivery(ExpectedTexts(presses, link, box), texts);
  const auto perText = [&](const CpuUse& before, const CpuUse& after) -> std::optional<double> {
    if (!beforeFirstPress || !before.linuxMs || !after.linuxMs || presses.empty()) return std::nullopt;
    return (*after.linuxMs - *before.linuxMs) * 1000.0 / static_cast<double>(presses.size());
  };
  round.cpuPerTextUs = perText(clientBefore, clientAfter);
  round.wineserverPerTextUs = perText(serverBefore, serverAfter);
  // The end of a round: whatever is left of the last text goes.
  host.Tell("clear");
  return round;
}

}  // namespace bench
