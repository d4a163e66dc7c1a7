/*
 * Lists each waiting process once, by id, with a handle that later tells whether it ended.
 */
#include "copies/waiting_copies_win.h"

#include <algorithm>

namespace tastwerk {

void WaitingCopies::Says(DWORD processId, bool waits) {
  const auto known =
      std::find_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.processId == processId; });
  if (!waits) {
    if (known != copies_.end()) copies_.erase(known);
    return;
  }
  if (known != copies_.end()) return;
  // While open, the handle keeps Windows from giving the id to another process.
  copies_.push_back({processId, UniqueHandle{::OpenProcess(SYNCHRONIZE, FALSE, processId)}});
}

void WaitingCopies::LookWhetherTheyRun() {
  std::erase_if(copies_, [](const Copy& c) {
    // Timeout 0 asks without blocking.
    return c.process && ::WaitForSingleObject(c.process.get(), 0) == WAIT_OBJECT_0;
  });
}

}  // namespace tastwerk
