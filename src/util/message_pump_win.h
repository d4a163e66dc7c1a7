// Handles every window message waiting in this thread's queue, the way a
// long operation keeps the program responsive while it waits.
#pragma once

namespace tastwerk {

// Dispatches all waiting messages and returns. A WM_QUIT found here is put
// back, so the message loop further up still sees it and ends the program.
void PumpWaitingMessages();

}  // namespace tastwerk
