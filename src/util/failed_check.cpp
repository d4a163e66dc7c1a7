#include "util/failed_check.h"

#include <cstdio>
#include <cstdlib>

namespace tastwerk {

void StopAtFailedCheck(const char* what) {
  std::fprintf(stderr, "Tastwerk: %s\n", what);
  std::fflush(stderr);
  // Not abort(): in a windowed program it shows a box that waits for a
  // click, and a test would wait with it. The exit code says why instead;
  // a debugger stops here with a breakpoint on this function.
  std::_Exit(kFailedCheckExitCode);
}

}  // namespace tastwerk
