#include "config/host_handle.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

TEST(ReadHostHandle, ReadsTheNumberAtTheStartLikeTheHostsRuntime) {
  const std::pair<std::wstring_view, std::int32_t> cases[] = {
      {L"1312", 1312},
      {L"", 0},
      {L"1312abc", 1312},
      {L"abc", 0},
      {L"12.5", 12},  // halves go to the even neighbour
      {L"13.5", 14},
      {L"-2.5", -2},
      {L"12.51", 13},
      {L"-3", -3},
      {L"+7", 7},
      {L" 1 3 1 2", 1312},  // blanks, tabs and line feeds are skipped anywhere
      {L"\t13\n12", 1312},
      {L"13\r12", 13},
      {L"&H10", 16},
      {L"&hFF", 255},
      {L"&O17", 15},
      {L"&O19", 1},  // 9 is no octal digit: reading stops there
      {L"&X10", 0},
      {L"1e3", 1000},
      {L"1E+2x", 100},
      {L"1e", 1},
      {L".5", 0},
      {L"-", 0},
      {L"2147483647", 2147483647},
      {L"-2147483648", -2147483647 - 1},
      {L"2147483648", 0},  // outside 32 bits: no window
      {L"4294967296", 0},
      {L"-2147483649", 0},
      {L"1e400", 0},
      {L"&H80000000", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadHostHandle(text), expected) << '"' << text.data() << '"';
}

}  // namespace
}  // namespace tastwerk
