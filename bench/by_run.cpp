#include "by_run.h"

#include "links.h"

namespace bench {

std::vector<double> ByRun::Of(std::size_t program) const {
  std::vector<double> values;
  for (const auto& value : values_[program]) {
    if (value) values.push_back(*value);
  }
  return values;
}

std::optional<Figure> ByRun::FigureOf(std::size_t program) const {
  const std::vector<double> values = Of(program);
  if (values.empty()) return std::nullopt;
  return OverRuns(values);
}

std::pair<std::vector<double>, std::vector<double>> ByRun::Paired(std::size_t a, std::size_t b) const {
  std::pair<std::vector<double>, std::vector<double>> pairs;
  for (std::size_t run = 0; run < values_[a].size(); ++run) {
    if (!values_[a][run] || !values_[b][run]) continue;
    pairs.first.push_back(*values_[a][run]);
    pairs.second.push_back(*values_[b][run]);
  }
  return pairs;
}

std::vector<double> ByRun::Ratios(std::size_t a, std::size_t b) const {
  const auto [first, second] = Paired(a, b);
  return RatiosByRun(first, second);
}

std::vector<double> ByRun::Differences(std::size_t a, std::size_t b) const {
  const auto [first, second] = Paired(a, b);
  return DifferencesByRun(first, second);
}

std::optional<Figure> ByRun::RatioFigure(std::size_t a, std::size_t b) const {
  const std::vector<double> ratios = Ratios(a, b);
  if (ratios.empty()) return std::nullopt;
  return OverRuns(ratios);
}

std::optional<Figure> ByRun::DifferenceFigure(std::size_t a, std::size_t b) const {
  const std::vector<double> differences = Differences(a, b);
  if (differences.empty()) return std::nullopt;
  return OverRuns(differences);
}

Row ByRun::MakeRow(std::string measure, std::string unit) const {
  Row row{std::move(measure), std::move(unit)};
  row.tastwerk = FigureOf(kTastwerk);
  row.floor = FigureOf(kFloor);
  row.relay = FigureOf(kRelay);
  return row;
}

}  // namespace bench
