#include "report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace bench {
namespace {

constexpr std::size_t kColumns = 7;
using Cells = std::array<std::string, kColumns>;

const Cells kHeadings = {"measure", "Tastwerk", "baseline", "ratio", "added", "target", "result"};

std::string Cell(const std::optional<double>& value) { return value ? FormatNumber(*value) : "-"; }

std::string Signed(const std::optional<double>& value) { return value ? FormatSigned(*value) : "-"; }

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
  return {row.measure + unit,      Cell(row.tastwerk),
          Cell(row.baseline),      row.ratio ? FormatNumber(*row.ratio) : "-",
          Signed(row.added),       row.target.empty() ? "-" : row.target,
          VerdictText(row.verdict)};
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvNumber(const std::optional<double>& value) {
  if (!value) return "";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", *value);
  return text;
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
    for (std::size_t i = 0; i < kColumns; ++i) width[i] = std::max(width[i], cells[i].size());
  }
  out << report.title << "\n";
  for (const std::string& line : report.header) out << "  " << line << "\n";
  out << "\n";
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (std::size_t i = 0; i < kColumns; ++i) {
      const std::string& text = lines[n][i];
      const std::string pad(width[i] - text.size(), ' ');
      // Names to the left, figures to the right, as a reader compares them.
      out << (i == 0 || i >= 5 ? text + pad : pad + text) << (i + 1 < kColumns ? "  " : "");
    }
    out << "\n";
    if (n == 0)
      out << std::string(width[0] + width[1] + width[2] + width[3] + width[4] + width[5] + width[6] + 12, '-') << "\n";
  }
  WriteNotes(out, report, "* ", "\nWhere the time goes:\n");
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
  WriteNotes(out, report, "- ", "\nWhere the time goes:\n\n");
}

void WriteCsv(std::ostream& out, const Report& report) {
  out << "measure,unit,tastwerk,baseline,ratio,added,target,result,note\n";
  for (const Row& row : report.rows) {
    out << CsvField(row.measure) << "," << CsvField(row.unit) << "," << CsvNumber(row.tastwerk) << ","
        << CsvNumber(row.baseline) << "," << CsvNumber(row.ratio) << "," << CsvNumber(row.added) << ","
        << CsvField(row.target) << "," << VerdictText(row.verdict) << "," << CsvField(row.note) << "\n";
  }
}

}  // namespace bench
