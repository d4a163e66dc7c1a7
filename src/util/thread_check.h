// Calls that must run on one thread (the window's: its timers, its
// messages) say so in code, not in a comment: SetTimer called from another
// thread fails without a word, and a handler that runs on the wrong thread
// races with the one it was written for. A ThreadCheck remembers the thread
// that made it; Check() on any other is a fault, found where it happens.
//
// To clang's thread-safety analysis a ThreadCheck is a capability that
// its thread holds: members marked TW_GUARDED_BY(check) may be used only
// after Check(), or in functions marked TW_REQUIRES(check), so a use on
// another thread is caught by the compiler before it runs.
#pragma once

#include "util/thread_safety.h"

#include <thread>

namespace tastwerk {

// What a call on the wrong thread does: a build with the checks
// (TASTWERK_CHECKS, every test build) stops the program there, with `what`
// on standard error (failed_check.h); the download has no checks and goes
// on. A test may put its own handler in place. Returns the handler before.
using WrongThreadHandler = void (*)(const char* what);
WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler);

class TW_CAPABILITY("thread") ThreadCheck {
 public:
  ThreadCheck() : owner_(std::this_thread::get_id()) {}

  bool OnItsThread() const { return std::this_thread::get_id() == owner_; }
  // `what` names the call, for whoever reads the report.
  void Check(const char* what) const TW_ASSERT_CAPABILITY(this) {
#ifdef TASTWERK_CHECKS
    if (!OnItsThread()) ReportWrongThread(what);
#else
    (void)what;
#endif
  }

 private:
  static void ReportWrongThread(const char* what);

  std::thread::id owner_;
};

}  // namespace tastwerk
