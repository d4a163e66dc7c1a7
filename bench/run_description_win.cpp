#include "run_description_win.h"

#include "util/timings.h"
#include "util/windows_win.h"

#include <ctime>
#include <string>

namespace bench {

void DescribeRun(Report& report, const Sizes& sizes, bool smoke) {
  SYSTEM_INFO system;
  ::GetNativeSystemInfo(&system);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
  std::string wine = "no";
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (const FARPROC version = ntdll ? ::GetProcAddress(ntdll, "wine_get_version") : nullptr) {
    wine = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(version))();
  }
  report.title = smoke ? "Tastwerk benchmark (smoke run)" : "Tastwerk benchmark";
  report.header = {
      std::string("run: ") + date + ", " + std::to_string(system.dwNumberOfProcessors) + " cores, Wine " + wine,
      "floor: a bare program that does the host's protocol and nothing else: reads the socket and, for each "
      "line, asks whether the host's window is empty (WM_GETTEXT, again every " +
          std::to_string(tastwerk::timing::kHostPoll.count()) + " ms while it is not, " +
          std::to_string(tastwerk::timing::kEmptyWindowWait / tastwerk::timing::kHostPoll) +
          " times at most) and writes the frame Tastwerk writes (WM_SETTEXT)",
      "bare relay: writes each line into the host's window as it comes, without asking",
      "all built with the same flags and measured in the same run, taking turns; each figure is the median of " +
          std::to_string(sizes.runs) + (sizes.runs == 1 ? " run" : " runs, with their spread (min–max)"),
  };
  if (smoke) report.header.push_back("smoke run: what arrived is checked; times are too short to judge");
}

}  // namespace bench
