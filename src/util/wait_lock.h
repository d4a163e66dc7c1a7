// A lock and a wake-up for one thread that waits for another's work. On
// Windows these are the system's slim reader/writer lock and condition
// variable, which sleep and wake without a trip through the kernel where
// they can, and under Wine without one through the wineserver; the standard
// library's, built on winpthreads' semaphores, take two such trips for every
// wake-up, and that was most of what a press cost beyond the host's own
// time. Elsewhere (the native build of the core) the standard library's.
#pragma once

#ifndef _WIN32
#include <condition_variable>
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
  friend class WakeUp;
#ifdef _WIN32
  void* srwLock_ = nullptr;  // an SRWLOCK, which starts as null
#else
  std::mutex mutex_;
#endif
};

class WakeUp {
 public:
  WakeUp() = default;
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;
  // Gives `held` up while it sleeps until WakeOne, and takes it again. It
  // may also return without a WakeOne, so the caller looks again.
  void Wait(WaitLock& held);
  void WakeOne();

 private:
#ifdef _WIN32
  void* conditionVariable_ = nullptr;  // a CONDITION_VARIABLE, also null at first
#else
  std::condition_variable conditionVariable_;
#endif
};

}  // namespace tastwerk
