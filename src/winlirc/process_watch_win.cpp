#include "winlirc/process_watch_win.h"

namespace tastwerk {

bool ProcessWatch::Watch(UniqueHandle process, HWND window, UINT message) {
  Stop();
  if (!process) return false;
  process_ = std::move(process);
  window_ = window;
  message_ = message;
  ++tag_;
  // Once, with no timeout: the system's wait thread sleeps until the
  // process ends, so an idle program is woken by nothing.
  if (!::RegisterWaitForSingleObject(&wait_, process_.get(), OnEnded, this, INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
    wait_ = nullptr;
    process_.reset();
    return false;
  }
  return true;
}

void ProcessWatch::Stop() {
  // INVALID_HANDLE_VALUE: returns once a report under way has been posted,
  // so that `this` outlives it.
  if (wait_) ::UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
  wait_ = nullptr;
  process_.reset();
}

std::optional<std::uint32_t> ProcessWatch::TakeEnd(WPARAM tag) {
  if (tag != tag_ || !process_) return std::nullopt;
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process_.get(), &exitCode) || exitCode == STILL_ACTIVE) return std::nullopt;
  Stop();
  return exitCode;
}

void CALLBACK ProcessWatch::OnEnded(void* self, BOOLEAN) {
  // On the system's wait thread: only post, never touch our state.
  const auto& watch = *static_cast<const ProcessWatch*>(self);
  ::PostMessageW(watch.window_, watch.message_, watch.tag_, 0);
}

}  // namespace tastwerk
