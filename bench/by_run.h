// One measure of several programs, run by run; a run in which a program
// failed has no figure for it. Portable, no Windows header.
#pragma once

#include "report.h"
#include "stats.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class ByRun {
 public:
  ByRun(std::size_t programs, int runs)
      : values_(programs, std::vector<std::optional<double>>(static_cast<std::size_t>(runs))) {}
  void Set(std::size_t program, int run, double value) { values_[program][static_cast<std::size_t>(run)] = value; }

  // The runs in which `program` has a figure.
  std::vector<double> Of(std::size_t program) const;
  std::optional<Figure> FigureOf(std::size_t program) const;
  // The runs in which both have a figure, side by side.
  std::pair<std::vector<double>, std::vector<double>> Paired(std::size_t a, std::size_t b) const;
  std::vector<double> Ratios(std::size_t a, std::size_t b) const;
  std::vector<double> Differences(std::size_t a, std::size_t b) const;
  std::optional<Figure> RatioFigure(std::size_t a, std::size_t b) const;
  std::optional<Figure> DifferenceFigure(std::size_t a, std::size_t b) const;

  // A row of Tastwerk, the floor and the relay, the programs being links.
  Row MakeRow(std::string measure, std::string unit) const;

 private:
  std::vector<std::vector<std::optional<double>>> values_;
};

}  // namespace bench
