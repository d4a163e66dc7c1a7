#include "util/wait_lock.h"

#include "util/windows_win.h"

namespace tastwerk {
namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*));

PSRWLOCK Srw(void*& storage) { return reinterpret_cast<PSRWLOCK>(&storage); }

}  // namespace

void WaitLock::lock() {
  lock_order::Taking(rank_);
  ::AcquireSRWLockExclusive(Srw(srwLock_));
}

void WaitLock::unlock() {
  ::ReleaseSRWLockExclusive(Srw(srwLock_));
  lock_order::LetGo(rank_);
}

}  // namespace tastwerk
