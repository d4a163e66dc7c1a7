#include "stats.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

double Rank(const std::vector<double>& sorted, double fraction) {
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

Summary Summarize(std::vector<double> samples) {
  Summary summary;
  if (samples.empty()) return summary;
  std::sort(samples.begin(), samples.end());
  summary.count = samples.size();
  summary.median = Rank(samples, 0.5);
  summary.p90 = Rank(samples, 0.9);
  summary.p99 = Rank(samples, 0.99);
  summary.max = samples.back();
  return summary;
}

double Median(std::vector<double> samples) { return Summarize(std::move(samples)).median; }

Figure OverRuns(const std::vector<double>& perRun) {
  Figure figure;
  if (perRun.empty()) return figure;
  figure.runs = perRun.size();
  figure.median = Median(perRun);
  const auto [min, max] = std::minmax_element(perRun.begin(), perRun.end());
  figure.min = *min;
  figure.max = *max;
  return figure;
}

std::vector<double> RatiosByRun(const std::vector<double>& first, const std::vector<double>& second) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) ratios.push_back(first[i] / second[i]);
  return ratios;
}

std::vector<double> DifferencesByRun(const std::vector<double>& first, const std::vector<double>& second) {
  std::vector<double> differences;
  for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) differences.push_back(first[i] - second[i]);
  return differences;
}

std::size_t CountWakeups(const std::vector<std::uint64_t>& switchCounts) {
  std::size_t wakeups = 0;
  bool running = false;
  for (std::size_t i = 1; i < switchCounts.size(); ++i) {
    const bool rose = switchCounts[i] > switchCounts[i - 1];
    if (rose && !running) ++wakeups;
    running = rose;
  }
  return wakeups;
}

std::vector<std::size_t> Histogram(const std::vector<double>& samples, double width, std::size_t bins) {
  std::vector<std::size_t> counts(bins, 0);
  if (!(width > 0)) return counts;
  for (const double sample : samples) {
    if (sample < 0) continue;
    const double bin = std::floor(sample / width);
    if (bin < static_cast<double>(bins)) ++counts[static_cast<std::size_t>(bin)];
  }
  return counts;
}

Delivery CompareDelivery(const std::vector<std::string>& sent, const std::vector<std::string>& received) {
  Delivery delivery;
  delivery.sent = sent.size();
  delivery.received = received.size();
  const std::size_t common = std::min(sent.size(), received.size());
  delivery.firstDifference = common;
  for (std::size_t i = 0; i < common; ++i) {
    if (sent[i] != received[i]) {
      delivery.firstDifference = i;
      break;
    }
  }
  std::size_t next = 0;  // the first sent text a received one may still match
  for (const std::string& text : received) {
    const auto found = std::find(sent.begin() + static_cast<std::ptrdiff_t>(next), sent.end(), text);
    if (found == sent.end()) continue;
    ++delivery.matchedInOrder;
    next = static_cast<std::size_t>(found - sent.begin()) + 1;
  }
  return delivery;
}

}  // namespace bench
