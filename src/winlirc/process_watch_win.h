// Watches a process we started, through its handle, without a thread of our
// own and without polling: the system's wait thread posts one message to a
// window when the process ends, and that window's thread asks how it ended.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <cstdint>
#include <optional>

namespace tastwerk {

class ProcessWatch {
 public:
  ProcessWatch() = default;
  // Waits for a report under way, which only posts, so this never hangs.
  ~ProcessWatch() { Stop(); }
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Once `process` has ended, `message` is posted to `window`, its wParam
  // naming this watch. Stops a watch before. False when the system will not
  // watch it (or there is no process).
  bool Watch(UniqueHandle process, HWND window, UINT message);
  // No report comes from now on, not even one on its way.
  void Stop();
  // The exit code of the process that a report with `tag` is about, if it
  // is the one watched now and it has ended; the watch is over then.
  std::optional<std::uint32_t> TakeEnd(WPARAM tag);

 private:
  static void CALLBACK OnEnded(void* self, BOOLEAN timedOut);

  UniqueHandle process_;
  HANDLE wait_ = nullptr;  // the system's registered wait, unregistered by Stop
  HWND window_ = nullptr;
  UINT message_ = 0;
  WPARAM tag_ = 0;  // counts the watches, so that a report of an old one is known
};

}  // namespace tastwerk
