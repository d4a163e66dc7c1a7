#include "util/wait_lock.h"

#include "util/windows_win.h"

namespace tastwerk {
namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

PSRWLOCK Srw(void*& storage) { return reinterpret_cast<PSRWLOCK>(&storage); }

}  // namespace

void WaitLock::lock() { ::AcquireSRWLockExclusive(Srw(srwLock_)); }
void WaitLock::unlock() { ::ReleaseSRWLockExclusive(Srw(srwLock_)); }

void WakeUp::Wait(WaitLock& held) {
  ::SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&conditionVariable_), Srw(held.srwLock_),
                              INFINITE, 0);
}

void WakeUp::WakeOne() { ::WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&conditionVariable_)); }

}  // namespace tastwerk
