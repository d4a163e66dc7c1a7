// The one table every run prints, and the same rows as Markdown and CSV.
// Portable, no Windows header.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

enum class Verdict { kNone, kMet, kMissed, kFailed };

struct Row {
  Row(std::string measure_, std::string unit_, std::optional<double> tastwerk_ = {},
      std::optional<double> baseline_ = {})
      : measure(std::move(measure_)), unit(std::move(unit_)), tastwerk(tastwerk_), baseline(baseline_) {}

  std::string measure;
  std::string unit;
  std::optional<double> tastwerk;
  std::optional<double> baseline;
  // tastwerk / baseline, or tastwerk - baseline where a ratio says nothing
  // (the baseline is near zero, or the target is about what is added).
  std::optional<double> ratio;
  std::optional<double> added;
  std::string target;
  Verdict verdict = Verdict::kNone;
  std::string note;
};

struct Report {
  std::string title;
  std::vector<std::string> header;  // lines about the run: date, machine
  std::vector<Row> rows;
  std::vector<std::string> findings;  // where a target was missed, what was found
};

std::string FormatNumber(double value);
std::string FormatSigned(double value);  // "+3.5", "-2"
const char* VerdictText(Verdict verdict);

void PrintTable(std::ostream& out, const Report& report);
void WriteMarkdown(std::ostream& out, const Report& report);
void WriteCsv(std::ostream& out, const Report& report);

}  // namespace bench
