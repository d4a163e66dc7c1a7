#include "texts/german.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

TEST(GermanSeconds, WritesTheDecimalCommaAndNoTrailingZeros) {
  const std::pair<int, const wchar_t*> cases[] = {
      {2550, L"2,55 s"}, {5000, L"5 s"}, {1000, L"1 s"}, {250, L"0,25 s"}, {100, L"0,1 s"}, {1005, L"1,005 s"},
  };
  for (const auto& [ms, expected] : cases) {
    EXPECT_EQ(german::log::Seconds(std::chrono::milliseconds(ms)), expected) << ms;
  }
}

}  // namespace
}  // namespace tastwerk
