// The one table every run prints, and the same rows as Markdown and CSV.
// Tastwerk comes first, then the floor (the least program that keeps the
// host's protocol), then the bare relay. Portable, no Windows header.
#pragma once

#include "stats.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

enum class Verdict { kNone, kMet, kMissed, kFailed };

struct Row {
  Row(std::string measure_, std::string unit_) : measure(std::move(measure_)), unit(std::move(unit_)) {}

  std::string measure;
  std::string unit;
  std::optional<Figure> tastwerk;
  std::optional<Figure> floor;
  std::optional<Figure> relay;
  // Tastwerk against the floor, run by run: a ratio, or what Tastwerk adds
  // where a ratio says nothing (the floor is near zero, or the target is
  // about what is added). The table shows the ratio when there is one.
  std::optional<Figure> ratio;
  std::optional<Figure> added;
  // What the ratio or the addition is against when it is not the floor,
  // such as Tastwerk itself with its log off; the cell then says so.
  std::string comparedWith;
  std::string target;
  Verdict verdict = Verdict::kNone;
  std::string note;
};

struct Report {
  std::string title;
  std::vector<std::string> header;  // lines about the run: date, machine
  std::vector<Row> rows;
  std::vector<std::string> findings;  // where the time goes, what was found
};

std::string FormatNumber(double value);
std::string FormatSigned(double value);  // "+3.5", "-2"
// "735 (712–761)": the median of the runs and their spread; one run alone
// is just its figure.
std::string FormatFigure(const Figure& figure, bool withSign = false);
const char* VerdictText(Verdict verdict);

void PrintTable(std::ostream& out, const Report& report);
void WriteMarkdown(std::ostream& out, const Report& report);
void WriteCsv(std::ostream& out, const Report& report);

}  // namespace bench
