#include "util/lock_order.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tastwerk {
namespace {

void StopOnOutOfOrder(const char* what) {
  std::fprintf(stderr, "Tastwerk: %s\n", what);
  std::abort();
}

std::atomic<LockOrderHandler> handler{StopOnOutOfOrder};

#ifndef NDEBUG
// The ranks this thread holds, in the order it took them.
std::vector<LockRank>& Held() {
  thread_local std::vector<LockRank> held;
  return held;
}
#endif

}  // namespace

LockOrderHandler SetLockOrderHandler(LockOrderHandler replacement) {
  return handler.exchange(replacement ? replacement : StopOnOutOfOrder);
}

namespace lock_order {

#ifndef NDEBUG
void Taking(LockRank rank) {
  std::vector<LockRank>& held = Held();
  if (std::any_of(held.begin(), held.end(), [&](LockRank h) { return h >= rank; })) {
    handler.load()("a lock was taken while one of the same or a later rank was held");
  }
  held.push_back(rank);
}

void LetGo(LockRank rank) {
  std::vector<LockRank>& held = Held();
  const auto found = std::find(held.rbegin(), held.rend(), rank);
  if (found != held.rend()) held.erase(std::next(found).base());
}
#else
void Taking(LockRank) {}
void LetGo(LockRank) {}
#endif

}  // namespace lock_order
}  // namespace tastwerk
