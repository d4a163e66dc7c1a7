// Handles every window message waiting in this thread's queue, the way a
// long operation keeps the program responsive while it waits.
#pragma once

namespace tastwerk {

// Dispatches all waiting messages and returns. A WM_QUIT found here is put
// back, so the message loop further up still sees it and ends the program;
// the result says so, because from then on the queue is never empty and a
// wait that wakes for messages would wake at once, again and again.
bool PumpWaitingMessages();

}  // namespace tastwerk
