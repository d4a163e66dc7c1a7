// A message for the window's thread that can only be posted, never sent.
// Code that holds a lock tells the window's thread through a Notice: a send
// would wait for that thread, and that thread may be waiting for the lock.
// The program makes its notices with WindowNotice, which posts; tests make
// them with a function that records.
#pragma once

#include <cstdint>

namespace tastwerk {

class Notice {
 public:
  using PostFunction = bool (*)(void* to, unsigned message, std::uintptr_t about);

  Notice() = default;
  Notice(PostFunction post, void* to, unsigned message) : post_(post), to_(to), message_(message) {}

  // Queues the message with `about`, and returns at once. False when it
  // could not be queued (the window is gone, or its queue is full): whoever
  // posts then finds another way to be heard.
  [[nodiscard]] bool Post(std::uintptr_t about = 0) const { return post_ && post_(to_, message_, about); }

 private:
  PostFunction post_ = nullptr;
  void* to_ = nullptr;
  unsigned message_ = 0;
};

// Posts `message` to the window `window` (an HWND), with `about` as wParam.
// Windows only (notice_win.cpp).
Notice WindowNotice(void* window, unsigned message);

}  // namespace tastwerk
