// Holds up the caller for a number of milliseconds while window messages keep
// being handled, so sockets, the host's "AppClose" and timers are served
// during the wait (and may run their handlers nested inside it).
#pragma once

#include <string>

namespace tastwerk {

// Returns no earlier than `ms` milliseconds after the call, having handled
// the waiting messages at least once, except that a wait nested inside this
// one (from a handler it ran) ends this one too: both share one timer, and
// the nested wait leaves it signalled. Negative counts wait 0 ms.
void Wait(int ms);

// The name of the shared timer: this executable's file name without its
// extension, followed by "Timer".
std::wstring WaitTimerName();

}  // namespace tastwerk
