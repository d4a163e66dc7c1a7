// An event object and its one owner: made unset, set by one thread, waited
// for by another.
#pragma once

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <cstddef>
#include <initializer_list>
#include <optional>

namespace tastwerk {

// How an event unsets itself: as the one wait it ends returns (kAuto), or
// never, so that every wait after Set ends too (kManual).
enum class EventReset { kAuto, kManual };

class UniqueEvent {
 public:
  UniqueEvent() noexcept = default;
  // Empty when the system has no event to give.
  explicit UniqueEvent(EventReset reset)
      : handle_(::CreateEventW(nullptr, reset == EventReset::kManual ? TRUE : FALSE, FALSE, nullptr)) {}

  explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
  HANDLE get() const noexcept { return handle_.get(); }

  // False when there is no event, or the system would not set it.
  bool Set() const noexcept { return handle_ && ::SetEvent(handle_.get()) != FALSE; }
  // Until the event is set, or `timeout` milliseconds have passed: whether
  // it was set. An empty event is never set.
  bool Wait(DWORD timeout = INFINITE) const noexcept {
    return handle_ && ::WaitForSingleObject(handle_.get(), timeout) == WAIT_OBJECT_0;
  }

 private:
  UniqueHandle handle_;
};

// Until the first of `objects` (events, processes) is signalled: its index
// in the list, or none when the wait failed, for an empty handle among them,
// say.
inline std::optional<std::size_t> WaitForFirst(std::initializer_list<HANDLE> objects, DWORD timeout = INFINITE) {
  const DWORD index =
      ::WaitForMultipleObjects(static_cast<DWORD>(objects.size()), objects.begin(), FALSE, timeout) - WAIT_OBJECT_0;
  if (index >= objects.size()) return std::nullopt;
  return index;
}

}  // namespace tastwerk
