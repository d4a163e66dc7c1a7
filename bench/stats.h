// The arithmetic of the benchmark: summaries of timings and the check that
// what reached the host is what was sent. Portable, no Windows header.
#pragma once

#include <cstddef>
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
