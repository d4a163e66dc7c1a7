#include "remote/number_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace tastwerk {
namespace {

const NumberFormat kGerman{L",", L".", L"-", L"+"};
const NumberFormat kEnglish{L".", L",", L"-", L"+"};

struct NumberCase {
  std::wstring_view text;
  std::optional<double> german;
  std::optional<double> english;
};

TEST(ReadLocaleNumber, FollowsTheLocalesSeparators) {
  const NumberCase cases[] = {
      {L"0", 0, 0},
      {L"9", 9, 9},
      {L"05", 5, 5},
      {L"10", 10, 10},
      {L"-1", -1, -1},
      {L"+3", 3, 3},
      {L"1,5", 1.5, 15},
      {L"1.5", 15, 1.5},
      {L"1.000", 1000, 1},
      {L",5", 0.5, std::nullopt},
      {L"5,", 5, std::nullopt},
      {L"1e1", 10, 10},
      {L"2E-1", 0.2, 0.2},
      {L"1e", std::nullopt, std::nullopt},
      {L"KEY_1", std::nullopt, std::nullopt},
      {L"Play", std::nullopt, std::nullopt},
      {L"", std::nullopt, std::nullopt},
      {L"-", std::nullopt, std::nullopt},
      {L" 5", std::nullopt, std::nullopt},
      {L"5 ", std::nullopt, std::nullopt},
      {L"5\n", std::nullopt, std::nullopt},
      {L"1..5", std::nullopt, std::nullopt},
      {L"0x5", std::nullopt, std::nullopt},
      {L"1e999", std::nullopt, std::nullopt},  // beyond a double: not a number we can compare
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ReadLocaleNumber(c.text, kGerman), c.german) << "German: \"" << c.text.data() << '"';
    EXPECT_EQ(ReadLocaleNumber(c.text, kEnglish), c.english) << "English: \"" << c.text.data() << '"';
  }
}

TEST(ReadLocaleNumber, TakesMultiCharacterSignsAndSeparators) {
  const NumberFormat unusual{L"::", L"\u00a0", L"\u2212", L""};
  EXPECT_EQ(ReadLocaleNumber(L"\u22121::5", unusual), -1.5);
  EXPECT_EQ(ReadLocaleNumber(L"1\u00a0000", unusual), 1000);
  EXPECT_EQ(ReadLocaleNumber(L"-1", unusual), std::nullopt);
}

}  // namespace
}  // namespace tastwerk
