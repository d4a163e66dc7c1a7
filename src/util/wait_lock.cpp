#include "util/wait_lock.h"

namespace tastwerk {

void WaitLock::lock() { mutex_.lock(); }
void WaitLock::unlock() { mutex_.unlock(); }

}  // namespace tastwerk
