// What the program's own checks (a call on the wrong thread, locks taken
// out of order) do when one fails and no test has put its handler in place:
// they say which call or which locks on standard error and end the program
// there, so a test that runs into one fails with that name rather than go
// on beside a race. The checks exist only in builds with TASTWERK_CHECKS
// defined, as every test build is; the download leaves them out.
#pragma once

namespace tastwerk {

// The exit code of a program ended by a failed check: the software fault
// of BSD's sysexits, a code the program never ends with otherwise.
inline constexpr int kFailedCheckExitCode = 70;

// Writes "Tastwerk: <what>" on standard error and ends the process.
[[noreturn]] void StopAtFailedCheck(const char* what);

}  // namespace tastwerk
