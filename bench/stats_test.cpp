// The benchmark's verdicts rest on these: a checker that calls a lost,
// doubled or swapped text "delivered" would let the benchmark pass a fault.
#include "stats.h"

#include <gtest/gtest.h>

namespace bench {
namespace {

struct DeliveryCase {
  const char* behaviour;
  std::vector<std::string> received;
  bool exact;
  bool inOrderSubset;
  std::size_t firstDifference;
};

TEST(CompareDeliveryTest, TellsEveryWayTheReceivedTextsCanDifferFromTheSentOnes) {
  const std::vector<std::string> sent = {"a", "b", "c", "a", "d"};
  const DeliveryCase cases[] = {
      {"all, in order", {"a", "b", "c", "a", "d"}, true, true, 5},
      {"one lost", {"a", "b", "a", "d"}, false, true, 2},
      {"the last lost", {"a", "b", "c", "a"}, false, true, 4},
      {"nothing", {}, false, true, 0},
      {"two swapped", {"a", "c", "b", "a", "d"}, false, false, 1},
      {"one doubled at the end", {"a", "b", "c", "a", "d", "d"}, false, false, 5},
      {"one never sent", {"a", "b", "x", "c", "a", "d"}, false, false, 2},
      {"right count, one replaced by another", {"a", "b", "c", "d", "d"}, false, false, 3},
  };
  for (const DeliveryCase& c : cases) {
    const Delivery delivery = CompareDelivery(sent, c.received);
    EXPECT_EQ(delivery.Exact(), c.exact) << c.behaviour;
    EXPECT_EQ(delivery.InOrderSubset(), c.inOrderSubset) << c.behaviour;
    EXPECT_EQ(delivery.firstDifference, c.firstDifference) << c.behaviour;
  }
}

TEST(SummarizeTest, PercentilesAreNearestRankWhateverTheOrder) {
  std::vector<double> samples;
  for (int i = 100; i >= 1; --i) samples.push_back(i);
  const Summary summary = Summarize(samples);
  EXPECT_EQ(summary.count, 100u);
  EXPECT_EQ(summary.median, 50);
  EXPECT_EQ(summary.p90, 90);
  EXPECT_EQ(summary.p99, 99);
  EXPECT_EQ(summary.max, 100);

  EXPECT_EQ(Summarize({7}).p99, 7);
  EXPECT_EQ(Summarize({}).count, 0u);
}

}  // namespace
}  // namespace bench
