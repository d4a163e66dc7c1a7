// One round of presses through one link program: the server sends them,
// the host records what arrives and when, and the round says whether every
// text arrived as sent and what the program and the wineserver spent.
#pragma once

#include "host_win.h"
#include "links.h"
#include "presses.h"
#include "rig_win.h"
#include "stats.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Round {
  Delivery delivery;
  std::size_t overwritten = 0;
  std::vector<Record> records;
  std::vector<std::int64_t> sendStamps;
  // Linux run time per text of the link program and of the wineserver.
  std::optional<double> cpuPerTextUs, wineserverPerTextUs;
  // Of Tastwerk with its log on: what the log grew by from the first
  // press to the last text's arrival, and its size when Tastwerk ended.
  std::optional<std::uint64_t> logBytesForPresses, logBytesAtEnd;
};

// Runs `presses` through one link program, the server sending them after
// `commands` (its script, without the wait for the client).
std::optional<Round> RunLink(Rig& rig, const Link& link, const std::vector<Press>& presses,
                             const std::string& commands, std::chrono::milliseconds deadline);

}  // namespace bench
