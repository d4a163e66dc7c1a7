// The arithmetic of the benchmark: summaries of timings, figures over runs,
// wake-ups from sampled counters, and the check that what reached the host
// is what was sent. Portable, no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Summary {
  std::size_t count = 0;
  double median = 0, p90 = 0, p99 = 0, max = 0;
};

// Nearest-rank percentiles of `samples` (any order); all zero when empty.
Summary Summarize(std::vector<double> samples);
double Median(std::vector<double> samples);

// One figure measured in several runs of the same invocation: the median of
// the runs and their spread, so noise can be told from a result.
struct Figure {
  double median = 0, min = 0, max = 0;
  std::size_t runs = 0;
};
// Nothing in, nothing out: runs == 0.
Figure OverRuns(const std::vector<double>& perRun);
// Run by run, first / second and first - second; the two lists hold the
// same runs in the same order (their shorter length counts).
std::vector<double> RatiosByRun(const std::vector<double>& first, const std::vector<double>& second);
std::vector<double> DifferencesByRun(const std::vector<double>& first, const std::vector<double>& second);

// How many times a thread woke up, from its context-switch count read at
// short, even intervals: a wake-up is a run of samples in which the count
// rose, after at least one in which it did not. A thread's one wake-up
// often takes several switches (under Wine every call into the wineserver
// waits for its reply), and it may straddle two samples; both still count
// once. Wake-ups closer together than the interval count once.
std::size_t CountWakeups(const std::vector<std::uint64_t>& switchCounts);

// Counts of samples per bin of `width`, from 0; samples past the last bin
// are left out (the tables' max shows them).
std::vector<std::size_t> Histogram(const std::vector<double>& samples, double width, std::size_t bins);

// How the texts a host received compare with the texts sent, in order.
struct Delivery {
  std::size_t sent = 0;
  std::size_t received = 0;
  // Received texts that match the sent ones in order, each sent text at most
  // once (a greedy in-order match; for texts that may be dropped).
  std::size_t matchedInOrder = 0;
  // The first position where received and sent differ, or sent/received
  // size when one is a prefix of the other.
  std::size_t firstDifference = 0;

  bool Exact() const { return sent == received && matchedInOrder == sent; }
  // Nothing arrived that was not sent, or out of order, or twice.
  bool InOrderSubset() const { return matchedInOrder == received; }
};

Delivery CompareDelivery(const std::vector<std::string>& sent, const std::vector<std::string>& received);

}  // namespace bench
