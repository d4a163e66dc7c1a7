// A lock for what two threads share. On Windows it is the system's slim
// reader/writer lock, which waits without a trip through the kernel where it
// can, and under Wine without one through the wineserver; the standard
// library's, built on winpthreads, takes them whenever it has to wait.
// Elsewhere (the native build of the core) the standard library's.
#pragma once

#include "util/lock_order.h"
#include "util/thread_safety.h"

#ifndef _WIN32
#include <mutex>
#endif

namespace tastwerk {

class TW_CAPABILITY("lock") WaitLock {
 public:
  // Its place in the order of the program's locks (lock_order.h).
  explicit WaitLock(LockRank rank) : rank_(rank) {}
  WaitLock(const WaitLock&) = delete;
  WaitLock& operator=(const WaitLock&) = delete;
  void lock() TW_ACQUIRE();
  void unlock() TW_RELEASE();

 private:
  const LockRank rank_;
#ifdef _WIN32
  void* srwLock_ = nullptr;  // an SRWLOCK, which starts as null
#else
  std::mutex mutex_;
#endif
};

// Holds a WaitLock for its scope.
class TW_SCOPED_CAPABILITY Locked {
 public:
  explicit Locked(WaitLock& lock) TW_ACQUIRE(lock) : lock_(lock) { lock_.lock(); }
  ~Locked() TW_RELEASE() { lock_.unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  WaitLock& lock_;
};

}  // namespace tastwerk
