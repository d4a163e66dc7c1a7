// A thread that nobody waits for: started, then left to end on its own, or
// with the process.
#pragma once

#include <functional>

namespace tastwerk {

// Runs `run` on a new thread; false when the system gave none.
//
// On Windows this is a thread of the system's own, not a std::thread: with
// MinGW-w64 the standard library's threads come from winpthreads, whose
// bookkeeping for a detached thread that has just ended can be handed to
// the next thread started while the old one still touches it. Under load a
// thread started right after a detached one ended was seen to begin with a
// null argument and crash.
bool StartDetachedThread(std::function<void()> run);

}  // namespace tastwerk
