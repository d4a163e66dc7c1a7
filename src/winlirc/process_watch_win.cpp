#include "winlirc/process_watch_win.h"

namespace tastwerk {

bool ProcessWatch::Watch(UniqueHandle process, HWND window, UINT message) {
  Stop();
  if (!process) return false;
  stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop_) return false;
  process_ = std::move(process);
  ++tag_;
  // The handles outlive the thread: Stop joins it before it lets them go.
  thread_ = std::thread([process = process_.get(), stop = stop_.get(), window, message, tag = tag_] {
    const HANDLE either[] = {process, stop};
    if (::WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0) {
      ::PostMessageW(window, message, tag, 0);
    }
  });
  return true;
}

void ProcessWatch::Stop() {
  if (thread_.joinable()) {
    ::SetEvent(stop_.get());
    thread_.join();
  }
  process_.reset();
  stop_.reset();
}

std::optional<std::uint32_t> ProcessWatch::TakeEnd(WPARAM tag) {
  if (tag != tag_ || !process_) return std::nullopt;
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process_.get(), &exitCode) || exitCode == STILL_ACTIVE) return std::nullopt;
  Stop();
  return exitCode;
}

}  // namespace tastwerk
