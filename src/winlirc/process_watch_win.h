// Watches a process we started, through its handle, without polling: a
// thread of the watch's own sleeps in the system until the process ends (or
// the watch is stopped), posts one notice to a window, and ends; that
// window's thread then asks how the process ended. The system's thread
// pool would do the same without a thread of ours, but under Wine its wait
// thread wakes every few seconds, and an idle program must not.
#pragma once

#include "util/notice.h"
#include "util/unique_event_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

namespace tastwerk {

// How a watched process ended: its exit code, or none when the system would
// not say.
struct ProcessEnd {
  std::optional<std::uint32_t> exitCode;
};

class ProcessWatch {
 public:
  ProcessWatch() = default;
  // Ends the watch's thread, which only posts, so this never hangs.
  ~ProcessWatch() { Stop(); }
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Once `process` has ended, `ended` is posted, its value naming this
  // watch. Stops a watch before. False when there is nothing to watch, or
  // the system will not.
  bool Watch(UniqueHandle process, Notice ended);
  // No report comes from now on; one already posted names a watch that is
  // over.
  void Stop();
  // How the process that a report with `tag` is about ended, if it is the
  // one watched now; the watch is over then.
  std::optional<ProcessEnd> TakeEnd(WPARAM tag);
  // The end of the process watched now, if the system would not post its
  // report (the window's queue was full): the window's next look asks here.
  std::optional<ProcessEnd> TakeUntoldEnd();

 private:
  UniqueHandle process_;
  UniqueEvent stop_;  // set by Stop, to end the thread's wait
  std::thread thread_;
  WPARAM tag_ = 0;  // counts the watches, so that a report of an old one is known
  std::atomic<bool> untold_{false};  // set by the thread, of the watch now
};

}  // namespace tastwerk
