#include "util/lock_order.h"

#include "util/failed_check.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

namespace tastwerk {
namespace {

void StopOnOutOfOrder(const char* what) {
  const std::string report = std::string("locks out of order: ") + what;
  StopAtFailedCheck(report.c_str());
}

std::atomic<LockOrderHandler> handler{StopOnOutOfOrder};

#ifdef TASTWERK_CHECKS
constexpr std::size_t kRanks = static_cast<std::size_t>(LockRank::kChannelState) + 1;

// How often this thread holds a lock of each rank. Counts, not a list: a
// test's handler lets the program go on after a fault, and a lock may then
// be held twice. Plain integers, so the thread's end has nothing to free.
std::array<int, kRanks>& Held() {
  thread_local std::array<int, kRanks> held{};
  return held;
}
#endif

}  // namespace

const char* LockName(LockRank rank) {
  switch (rank) {
    case LockRank::kFeeding:
      return "feeding";
    case LockRank::kFlow:
      return "flow";
    case LockRank::kHandOver:
      return "handOver";
    case LockRank::kChannelState:
      return "state";
  }
  return "?";
}

LockOrderHandler SetLockOrderHandler(LockOrderHandler replacement) {
  return handler.exchange(replacement ? replacement : StopOnOutOfOrder);
}

namespace lock_order {

#ifdef TASTWERK_CHECKS
void Taking(LockRank rank) {
  std::array<int, kRanks>& held = Held();
  // The latest rank held names the fault best: the one the order puts
  // furthest after the lock taken.
  // Counted down so that the loop ends at `rank` even were it the first.
  for (std::size_t later = kRanks; later-- > static_cast<std::size_t>(rank);) {
    if (held[later] == 0) continue;
    const std::string what =
        std::string(LockName(rank)) + " taken while " + LockName(static_cast<LockRank>(later)) + " is held";
    handler.load()(what.c_str());
    break;
  }
  ++held[static_cast<std::size_t>(rank)];
}

void LetGo(LockRank rank) {
  int& count = Held()[static_cast<std::size_t>(rank)];
  if (count > 0) --count;
}
#else
void Taking(LockRank) {}
void LetGo(LockRank) {}
#endif

}  // namespace lock_order
}  // namespace tastwerk
