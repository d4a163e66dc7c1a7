#include "util/wait_lock.h"

namespace tastwerk {

void WaitLock::lock() {
  lock_order::Taking(rank_);
  mutex_.lock();
}

void WaitLock::unlock() {
  mutex_.unlock();
  lock_order::LetGo(rank_);
}

}  // namespace tastwerk
