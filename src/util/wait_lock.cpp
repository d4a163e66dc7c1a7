#include "util/wait_lock.h"

namespace tastwerk {

void WaitLock::lock() { mutex_.lock(); }
void WaitLock::unlock() { mutex_.unlock(); }

void WakeUp::Wait(WaitLock& held) {
  std::unique_lock<std::mutex> lock(held.mutex_, std::adopt_lock);
  conditionVariable_.wait(lock);
  lock.release();  // still held, by the caller
}

void WakeUp::WakeOne() { conditionVariable_.notify_one(); }

}  // namespace tastwerk
