// A lock for what two threads share. On Windows it is the system's slim
// reader/writer lock, which waits without a trip through the kernel where it
// can, and under Wine without one through the wineserver; the standard
// library's, built on winpthreads, takes them whenever it has to wait.
// Elsewhere (the native build of the core) the standard library's.
#pragma once

#ifndef _WIN32
#include <mutex>
#endif

namespace tastwerk {

// Lockable, so std::lock_guard and std::unique_lock take it.
class WaitLock {
 public:
  WaitLock() = default;
  WaitLock(const WaitLock&) = delete;
  WaitLock& operator=(const WaitLock&) = delete;
  void lock();
  void unlock();

 private:
#ifdef _WIN32
  void* srwLock_ = nullptr;  // an SRWLOCK, which starts as null
#else
  std::mutex mutex_;
#endif
};

}  // namespace tastwerk
