#include "util/thread_check.h"

#include "util/failed_check.h"

#include <atomic>
#include <string>

namespace tastwerk {
namespace {

void StopOnWrongThread(const char* what) {
  const std::string report = std::string(what) + " called on a thread it must not run on";
  StopAtFailedCheck(report.c_str());
}

std::atomic<WrongThreadHandler> handler{StopOnWrongThread};

}  // namespace

WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler replacement) {
  return handler.exchange(replacement ? replacement : StopOnWrongThread);
}

void ThreadCheck::ReportWrongThread(const char* what) { handler.load()(what); }

}  // namespace tastwerk
