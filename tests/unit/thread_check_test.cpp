#include "util/thread_check.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tastwerk {
namespace {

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

}  // namespace
}  // namespace tastwerk
