// Handling window messages while the caller waits: for a time, or for the
// messages that wait now, so sockets, the host's "AppClose" and timers are
// served during the wait (and may run their handlers nested inside it).
#pragma once

#include <chrono>
#include <string>

namespace tastwerk {

// Returns no earlier than `duration` after the call, having handled the
// waiting messages at least once, except that a wait nested inside this one
// (from a handler it ran) ends this one too: both share one timer, and the
// nested wait leaves it signalled. A negative duration waits no time.
void Wait(std::chrono::milliseconds duration);

// Dispatches all waiting messages and returns, the way a long operation
// keeps the program responsive while it waits. A WM_QUIT found here is put
// back, so the message loop further up still sees it and ends the program;
// the result says so, because from then on the queue is never empty and a
// wait that wakes for messages would wake at once, again and again.
bool PumpWaitingMessages();

// The name of the shared timer: this executable's file name without its
// extension, followed by "Timer".
std::wstring WaitTimerName();

}  // namespace tastwerk
