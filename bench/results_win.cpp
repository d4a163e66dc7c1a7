#include "results_win.h"

#include "ascii_text.h"
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace bench {

void WriteResults(const std::wstring& out, const Report& report, const LatencySamples& latencies) {
  std::filesystem::create_directories(std::filesystem::path(out));
  PrintTable(std::cout, report);
  // Unix line ends: the files go into the README and into tools on Linux.
  std::ofstream markdown(std::filesystem::path(out + L"\\results.md"), std::ios::binary);
  WriteMarkdown(markdown, report);
  std::ofstream csv(std::filesystem::path(out + L"\\results.csv"), std::ios::binary);
  WriteCsv(csv, report);
  for (std::size_t l = 0; l < kLinkCount; ++l) {
    std::ofstream data(std::filesystem::path(out + L"\\latency-" + Widen(kLinks[l].key) + L".dat"), std::ios::binary);
    for (const double sample : latencies[l]) data << sample << "\n";
  }
  // The histogram's bins, empty ones too, so the picture can draw them as
  // empty. It ends a little past Tastwerk's 99th percentile; the few slower
  // presses are in the table's max.
  if (!latencies[kTastwerk].empty()) {
    constexpr std::size_t kBins = 80;
    const double width = std::ceil(std::max(Summarize(latencies[kTastwerk]).p99 * 1.3, 1.0) / kBins);
    std::ofstream data(std::filesystem::path(out + L"\\latency-histogram.dat"), std::ios::binary);
    data << "# latency from, to (us); presses per bin, all runs: Tastwerk, floor, bare relay\n";
    const std::vector<std::size_t> counts[] = {Histogram(latencies[kTastwerk], width, kBins),
                                               Histogram(latencies[kFloor], width, kBins),
                                               Histogram(latencies[kRelay], width, kBins)};
    for (std::size_t bin = 0; bin < kBins; ++bin) {
      data << width * static_cast<double>(bin) << " " << width * static_cast<double>(bin + 1);
      for (const auto& count : counts) data << " " << count[bin];
      data << "\n";
    }
  }
}

}  // namespace bench
