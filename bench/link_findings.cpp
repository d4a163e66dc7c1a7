#include "link_findings.h"

namespace bench {

std::string StepsFinding(const ByRun& figures, const std::string& unit) {
  std::string text;
  for (std::size_t s = 0; s < std::size(kSteps); ++s) {
    const auto figure = figures.FigureOf(kSteps[s]);
    const std::string value = figure ? FormatFigure(*figure) + " " + unit : "-";
    if (s == 0) {
      text = std::string(kLinks[kSteps[s]].name) + " " + value;
      continue;
    }
    const auto added = figures.DifferenceFigure(kSteps[s], kSteps[s - 1]);
    text += "; + " + std::string(kStepParts[s]) + ": " + value + " (" +
            (added ? FormatFigure(*added, true) : std::string("-")) + ")";
  }
  return text;
}

std::string CpuFinding(const std::string& what, const ByRun& program, const ByRun& wineserver, std::size_t links) {
  std::string text = "CPU time " + what + " (Linux run time, median of runs): link program";
  const auto list = [links](const ByRun& figures) {
    std::string items;
    for (std::size_t l = 0; l < links; ++l) {
      const auto figure = figures.FigureOf(l);
      items += std::string(l == 0 ? " " : ", ") + kLinks[l].name + " " +
               (figure ? FormatNumber(figure->median) + " us" : std::string("-"));
    }
    return items;
  };
  return text + list(program) + "; wineserver" + list(wineserver);
}

}  // namespace bench
