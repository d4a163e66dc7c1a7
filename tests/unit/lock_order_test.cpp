#include "util/failed_check.h"
#include "util/wait_lock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace tastwerk {
namespace {

// The order is checked in every test build.
#ifdef TASTWERK_CHECKS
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
  EXPECT_EQ(outOfOrder.size(), 1u) << "what was let go is no longer held";
  SetLockOrderHandler(before);
}

// Locks taken one inside the other, in the order given, all held at the end.
struct NestingCase {
  std::initializer_list<LockRank> taken;
  const char* report;  // what the check says, or null for nothing
};

constexpr NestingCase kNestingCases[] = {
    {{LockRank::kFeeding, LockRank::kHandOver}, nullptr},
    {{LockRank::kFlow, LockRank::kFlow}, "flow taken while flow is held"},
    {{LockRank::kHandOver, LockRank::kFeeding}, "feeding taken while handOver is held"},
    // Of the locks held after it, the latest in the order is named.
    {{LockRank::kFlow, LockRank::kChannelState, LockRank::kFeeding}, "feeding taken while state is held"},
};

TEST(LockOrder, AReportNamesTheLockTakenAndTheLatestOfThoseHeldAfterIt) {
  for (const NestingCase& c : kNestingCases) {
    outOfOrder.clear();
    const LockOrderHandler before = SetLockOrderHandler(Record);
    // What WaitLock tells the check as it takes and lets go of a lock; a
    // loop of locks is more than clang's analysis follows.
    std::string order;
    for (LockRank rank : c.taken) {
      lock_order::Taking(rank);
      order += std::string(order.empty() ? "" : ", ") + LockName(rank);
    }
    for (auto it = std::rbegin(c.taken); it != std::rend(c.taken); ++it) lock_order::LetGo(*it);
    SetLockOrderHandler(before);
    EXPECT_EQ(outOfOrder, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{})
        << "taken: " << order;
  }
}

// Without a handler of a test's own, a lock out of order ends the program
// there, and says which locks.
TEST(LockOrderDeathTest, ALockOutOfOrderEndsTheProgramNamingBothLocks) {
  WaitLock flow{LockRank::kFlow};
  WaitLock state{LockRank::kChannelState};
  EXPECT_EXIT(
      {
        Locked c(state);
        Locked b(flow);
      },
      ::testing::ExitedWithCode(kFailedCheckExitCode), "Tastwerk: locks out of order: flow taken while state is held");
}
#endif

}  // namespace
}  // namespace tastwerk
