/*
 * Checks that taking locks against their declared rank order calls the installed handler, and that
 * the declared order, or a lock already released, does not.
 */
#include "util/wait_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tastwerk {
namespace {

// The order is checked in builds with assertions, as the native tests are.
#ifndef NDEBUG
std::vector<std::string> outOfOrder;
void Record(const char* what) { outOfOrder.push_back(what); }

TEST(LockOrder, ALockTakenWhileALaterOneIsHeldIsReportedAndTheDeclaredOrderIsNot) {
  outOfOrder.clear();
  const LockOrderHandler before = SetLockOrderHandler(Record);
  WaitLock feeding{LockRank::kFeeding};
  WaitLock flow{LockRank::kFlow};
  WaitLock state{LockRank::kChannelState};
  {
    Locked a(feeding);
    Locked b(flow);
    Locked c(state);
  }
  EXPECT_TRUE(outOfOrder.empty()) << "the declared order";
  {
    Locked c(state);
    Locked b(flow);
  }
  EXPECT_EQ(outOfOrder.size(), 1u) << "the flow's lock inside the channel's";
  {
    Locked b(flow);
  }
  // The list is not emptied between the blocks, so a channel lock still counted as held would make
  // this 2.
  EXPECT_EQ(outOfOrder.size(), 1u) << "what was let go is no longer held";
  SetLockOrderHandler(before);
}
#endif

}  // namespace
}  // namespace tastwerk
