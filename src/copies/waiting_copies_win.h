// The module starts that wait behind the settings window, each known by its
// process: one that says it waits is shown as waiting until it says it gave
// up, or until its process is found ended (killed, say), which only a look
// can find, for a killed copy says nothing.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <vector>

namespace tastwerk {

class WaitingCopies {
 public:
  // The copy of process `processId` waits (true) or gave up (false).
  void Says(DWORD processId, bool waits);
  // Forgets the copies whose process has ended.
  void LookWhetherTheyRun();
  bool AnyWaits() const { return !copies_.empty(); }

 private:
  struct Copy {
    DWORD processId;
    UniqueHandle process;  // empty where the system would not give it: then only its word counts
  };
  std::vector<Copy> copies_;
};

}  // namespace tastwerk
