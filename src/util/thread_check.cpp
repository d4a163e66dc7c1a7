#include "util/thread_check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tastwerk {
namespace {

void StopOnWrongThread(const char* what) {
#ifdef NDEBUG
  (void)what;
#else
  std::fprintf(stderr, "Tastwerk: %s called on a thread it must not run on\n", what);
  std::abort();
#endif
}

std::atomic<WrongThreadHandler> handler{StopOnWrongThread};

}  // namespace

WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler replacement) {
  return handler.exchange(replacement ? replacement : StopOnWrongThread);
}

void ThreadCheck::ReportWrongThread(const char* what) { handler.load()(what); }

}  // namespace tastwerk
