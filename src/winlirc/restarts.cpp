#include "winlirc/restarts.h"

#include "util/timings.h"

namespace tastwerk {

void WinLircRestarts::Started(Clock::time_point at) { starts_.push_back(at); }

WinLircEndVerdict WinLircRestarts::Ended(std::optional<std::uint32_t> exitCode, Clock::time_point at) {
  const bool atItsStart = !starts_.empty() && at - starts_.back() < timing::kEndedAtItsStartWithin;
  // One that the user ended is left alone; one that ended itself at once
  // with success is no crash either, and starting it again would not mend it.
  if (exitCode == 0u) return {atItsStart ? WinLircEnd::kAtItsStart : WinLircEnd::kByUser, false};
  while (!starts_.empty() && at - starts_.front() >= timing::kWinLircStartsWindow) starts_.pop_front();
  if (starts_.size() >= static_cast<std::size_t>(timing::kWinLircStartsPerWindow)) {
    return {atItsStart ? WinLircEnd::kAtItsStart : WinLircEnd::kCrashedTooOften, false};
  }
  return {atItsStart ? WinLircEnd::kAtItsStart : WinLircEnd::kCrashed, true};
}

}  // namespace tastwerk
