#include "report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace bench {
namespace {

constexpr std::size_t kColumns = 7;
using Cells = std::array<std::string, kColumns>;

const Cells kHeadings = {"measure", "Tastwerk", "floor", "bare relay", "Tastwerk vs floor", "target", "result"};

std::string Cell(const std::optional<Figure>& figure) { return figure ? FormatFigure(*figure) : "-"; }

std::string Comparison(const Row& row) {
  const std::string against = row.comparedWith.empty() ? "" : " vs " + row.comparedWith;
  if (row.ratio) return "×" + FormatFigure(*row.ratio) + against;
  if (row.added) return FormatFigure(*row.added, true) + against;
  return "-";
}

// The rows' notes and then what was found, as lists under the table;
// Markdown wants a blank line between a heading and its list.
void WriteNotes(std::ostream& out, const Report& report, const char* bullet, const char* findingsHeading) {
  bool notes = false;
  for (const Row& row : report.rows) {
    if (row.note.empty()) continue;
    if (!notes) out << "\n";
    notes = true;
    out << bullet << row.measure << ": " << row.note << "\n";
  }
  if (!report.findings.empty()) out << findingsHeading;
  for (const std::string& finding : report.findings) out << bullet << finding << "\n";
}

Cells RowCells(const Row& row) {
  const std::string unit = row.unit.empty() ? "" : " (" + row.unit + ")";
  return {row.measure + unit, Cell(row.tastwerk),
          Cell(row.floor),    Cell(row.relay),
          Comparison(row),    row.target.empty() ? "-" : row.target,
          VerdictText(row.verdict)};
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Median, min and max: three fields, empty when there is no figure.
std::string CsvFigure(const std::optional<Figure>& figure) {
  if (!figure) return ",,";
  return CsvNumber(figure->median) + "," + CsvNumber(figure->min) + "," + CsvNumber(figure->max);
}

// Columns are counted in characters as they show, not in bytes: "×" and
// "–" are two and three bytes of UTF-8.
std::size_t Shown(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The CSV names the base of every comparison, the floor unless a row says
// otherwise; a column added last, so that readers of the older columns by
// their place still find them there.
std::string ComparedWith(const Row& row) {
  if (!row.ratio && !row.added) return "";
  return row.comparedWith.empty() ? "floor" : row.comparedWith;
}

}  // namespace

std::string FormatSigned(double value) { return (value >= 0 ? "+" : "") + FormatNumber(value); }

std::string FormatNumber(double value) {
  char text[64];
  const double magnitude = std::fabs(value);
  if (magnitude >= 100 || magnitude == 0 || value == std::floor(value)) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else if (magnitude >= 10) {
    std::snprintf(text, sizeof text, "%.1f", value);
  } else {
    std::snprintf(text, sizeof text, "%.2f", value);
  }
  return text;
}

std::string FormatFigure(const Figure& figure, bool withSign) {
  const auto format = [&](double value) { return withSign ? FormatSigned(value) : FormatNumber(value); };
  if (figure.runs <= 1) return format(figure.median);
  return format(figure.median) + " (" + format(figure.min) + "–" + format(figure.max) + ")";
}

const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kMet: return "met";
    case Verdict::kMissed: return "MISSED";
    case Verdict::kFailed: return "FAILED";
    case Verdict::kNone: break;
  }
  return "";
}

void PrintTable(std::ostream& out, const Report& report) {
  std::vector<Cells> lines = {kHeadings};
  for (const Row& row : report.rows) lines.push_back(RowCells(row));
  std::array<std::size_t, kColumns> width{};
  for (const Cells& cells : lines) {
    for (std::size_t i = 0; i < kColumns; ++i) width[i] = std::max(width[i], Shown(cells[i]));
  }
  out << report.title << "\n";
  for (const std::string& line : report.header) out << "  " << line << "\n";
  out << "\n";
  std::size_t total = 2 * (kColumns - 1);
  for (const std::size_t w : width) total += w;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (std::size_t i = 0; i < kColumns; ++i) {
      const std::string& text = lines[n][i];
      const std::string pad(width[i] - Shown(text), ' ');
      // Names to the left, figures to the right, as a reader compares them.
      out << (i == 0 || i >= 5 ? text + pad : pad + text) << (i + 1 < kColumns ? "  " : "");
    }
    out << "\n";
    if (n == 0) out << std::string(total, '-') << "\n";
  }
  WriteNotes(out, report, "* ", "\nWhere the time goes, and what was found:\n");
}

void WriteMarkdown(std::ostream& out, const Report& report) {
  out << "## " << report.title << "\n\n";
  for (const std::string& line : report.header) out << line << "  \n";
  out << "\n|";
  for (const std::string& heading : kHeadings) out << " " << heading << " |";
  out << "\n|---|---:|---:|---:|---:|---|---|\n";
  for (const Row& row : report.rows) {
    out << "|";
    for (const std::string& cell : RowCells(row)) out << " " << cell << " |";
    out << "\n";
  }
  WriteNotes(out, report, "- ", "\nWhere the time goes, and what was found:\n\n");
}

void WriteCsv(std::ostream& out, const Report& report) {
  out << "measure,unit,tastwerk,tastwerk_min,tastwerk_max,floor,floor_min,floor_max,relay,relay_min,relay_max,"
         "ratio,ratio_min,ratio_max,added,added_min,added_max,runs,target,result,note,compared_with\n";
  for (const Row& row : report.rows) {
    std::size_t runs = 0;
    for (const auto* figure : {&row.tastwerk, &row.floor, &row.relay}) {
      if (*figure) runs = std::max(runs, (*figure)->runs);
    }
    out << CsvField(row.measure) << "," << CsvField(row.unit) << "," << CsvFigure(row.tastwerk) << ","
        << CsvFigure(row.floor) << "," << CsvFigure(row.relay) << "," << CsvFigure(row.ratio) << ","
        << CsvFigure(row.added) << "," << runs << "," << CsvField(row.target) << "," << VerdictText(row.verdict) << ","
        << CsvField(row.note) << "," << CsvField(ComparedWith(row)) << "\n";
  }
}

}  // namespace bench
