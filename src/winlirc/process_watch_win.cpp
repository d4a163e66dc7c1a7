#include "winlirc/process_watch_win.h"

namespace tastwerk {

bool ProcessWatch::Watch(UniqueHandle process, Notice ended) {
  Stop();
  if (!process) return false;
  stop_ = UniqueEvent(EventReset::kManual);
  if (!stop_) return false;
  process_ = std::move(process);
  ++tag_;
  untold_ = false;
  // The handles outlive the thread: Stop joins it before it lets them go.
  thread_ = std::thread([this, process = process_.get(), stop = stop_.get(), ended, tag = tag_] {
    if (WaitForFirst({process, stop}) == 0 && !ended.Post(tag)) untold_ = true;
  });
  return true;
}

void ProcessWatch::Stop() {
  if (thread_.joinable()) {
    stop_.Set();
    thread_.join();
  }
  process_.reset();
  stop_ = UniqueEvent();
  untold_ = false;
}

std::optional<ProcessEnd> ProcessWatch::TakeEnd(WPARAM tag) {
  if (tag != tag_ || !process_) return std::nullopt;
  // The report comes only once the wait has seen the process end, so the
  // code read now is its exit code, whatever its value: a program may end
  // with 259 (STILL_ACTIVE) as well as with any other. A code the system
  // will not give says nothing of how it ended.
  DWORD exitCode = 0;
  const bool read = ::GetExitCodeProcess(process_.get(), &exitCode) != FALSE;
  Stop();
  return ProcessEnd{read ? std::optional<std::uint32_t>(exitCode) : std::nullopt};
}

std::optional<ProcessEnd> ProcessWatch::TakeUntoldEnd() {
  if (!untold_) return std::nullopt;
  return TakeEnd(tag_);
}

}  // namespace tastwerk
