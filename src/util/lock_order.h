// The order in which the program's locks are taken, declared once: a thread
// that holds a lock takes only locks of a later rank. Two threads that took
// two locks in opposite orders could each wait for the other for good.
//
//   feeding        the host channel's thread, while its feeder reads
//     flow         a press's way (PressFlow), taken inside Feed
//       handOver   the host channel's hand-over of a write (WriteText lets it go)
//         state    the host channel's queue and counts
//
// The diagnostic log's own lock comes after all of them, and nothing is
// taken while it is held.
//
// Clang's analysis cannot check an order between locks of different
// objects, so a build with the checks (TASTWERK_CHECKS, every test build)
// checks it as locks are taken.
#pragma once

namespace tastwerk {

enum class LockRank { kFeeding = 1, kFlow, kHandOver, kChannelState };

// The rank's name, as the order above writes it.
const char* LockName(LockRank rank);

// What a lock taken out of order does: a build with the checks stops the
// program there, with `what` on standard error (failed_check.h), which
// names the lock taken and the one held ("flow taken while state is
// held"). A test may put its own handler in place. Returns the handler
// before.
using LockOrderHandler = void (*)(const char* what);
LockOrderHandler SetLockOrderHandler(LockOrderHandler handler);

namespace lock_order {
// Called by WaitLock as a lock of `rank` is taken, and let go.
void Taking(LockRank rank);
void LetGo(LockRank rank);
}  // namespace lock_order

}  // namespace tastwerk
