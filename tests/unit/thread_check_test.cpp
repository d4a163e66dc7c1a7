#include "util/thread_check.h"

#include "util/failed_check.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tastwerk {
namespace {

// The check works in every test build.
#ifdef TASTWERK_CHECKS
std::vector<std::string> reports;
void Record(const char* what) { reports.push_back(what); }

TEST(ThreadCheck, ACallFromAnotherThreadIsReportedAndOneFromItsOwnIsNot) {
  reports.clear();
  const WrongThreadHandler before = SetWrongThreadHandler(Record);
  const ThreadCheck check;
  check.Check("on its own thread");
  std::thread([&] { check.Check("StartTimer"); }).join();
  SetWrongThreadHandler(before);
  EXPECT_EQ(reports, std::vector<std::string>{"StartTimer"});
}

// Without a handler of a test's own, a call on the wrong thread ends the
// program there, and says which call.
TEST(ThreadCheckDeathTest, ACallFromAnotherThreadEndsTheProgramNamingTheCall) {
  const ThreadCheck check;
  EXPECT_EXIT(std::thread([&] { check.Check("StartTimer"); }).join(),
              ::testing::ExitedWithCode(kFailedCheckExitCode),
              "Tastwerk: StartTimer called on a thread it must not run on");
}
#endif

}  // namespace
}  // namespace tastwerk
