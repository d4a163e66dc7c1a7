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

// The idle target counts wake-ups, not context switches: one wake-up of a
// Wine thread is several switches, and may fall across two samples.
TEST(CountWakeupsTest, CountsSpellsOfRunningNotSwitches) {
  struct Case {
    const char* behaviour;
    std::vector<std::uint64_t> counts;
    std::size_t wakeups;
  };
  const Case cases[] = {
      {"asleep throughout", {7, 7, 7, 7}, 0},
      {"no samples", {}, 0},
      {"one wake-up of five switches", {7, 7, 12, 12, 12}, 1},
      {"one wake-up across two samples", {7, 9, 12, 12}, 1},
      {"two wake-ups a sample apart", {7, 12, 12, 17, 17}, 2},
      {"awake in the first interval", {0, 3, 3}, 1},
      {"awake in the last interval", {3, 3, 3, 4}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CountWakeups(c.counts), c.wakeups) << c.behaviour;
}

// A ratio is taken run by run, between programs that ran side by side: the
// ratio of the medians would compare a quiet run of one with a noisy run of
// the other.
TEST(OverRunsTest, RatiosPairRunsAndTheFigureShowsTheirSpread) {
  const std::vector<double> tastwerk = {10, 30, 20}, floor = {10, 10, 40};
  const Figure ratio = OverRuns(RatiosByRun(tastwerk, floor));
  EXPECT_EQ(ratio.runs, 3u);
  EXPECT_DOUBLE_EQ(ratio.median, 1.0);
  EXPECT_DOUBLE_EQ(ratio.min, 0.5);
  EXPECT_DOUBLE_EQ(ratio.max, 3.0);
  const Figure added = OverRuns(DifferencesByRun(tastwerk, floor));
  EXPECT_DOUBLE_EQ(added.median, 0.0);
  EXPECT_DOUBLE_EQ(added.min, -20.0);
  EXPECT_DOUBLE_EQ(added.max, 20.0);

  EXPECT_EQ(OverRuns({}).runs, 0u);
  EXPECT_EQ(RatiosByRun({1, 2}, {1}).size(), 1u);
}

TEST(HistogramTest, EdgesGoUpAndSamplesPastTheLastBinAreLeftOut) {
  const std::vector<std::size_t> counts = Histogram({0, 9.9, 10, 25, 29.99, 30, 1000}, 10, 3);
  EXPECT_EQ(counts, (std::vector<std::size_t>{2, 1, 2}));
}

}  // namespace
}  // namespace bench
