#include "remote/fields.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

struct FieldCase {
  std::wstring_view text;
  int field;
  std::wstring_view expected;
};

TEST(GetField, SplitsAtEverySpaceAndTrimsNothing) {
  const FieldCase cases[] = {
      {L"ab cd ef", 1, L"ab"},
      {L"ab cd ef", 3, L"ef"},
      {L"ab cd ef", 4, L""},
      {L"abcd", 1, L""},  // no delimiter at all: even field 1 is empty
      {L"ab  cd", 2, L""},
      {L"ab  cd", 3, L"cd"},
      {L" ab", 1, L""},
      {L"ab ", 2, L""},
      {L"00 01 VOL_UP demo\n", 4, L"demo\n"},
      {L"ab cd", 0, L""},
      {L"ab cd", -1, L""},
      {L"", 1, L""},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(GetField(c.text, c.field, L" "), c.expected) << "field " << c.field << " of \"" << c.text.data();
  }
}

TEST(GetField, TakesAMultiCharacterDelimiterWhole) {
  EXPECT_EQ(GetField(L"a||b|c", 2, L"||"), L"b|c");
  EXPECT_EQ(GetField(L"abc", 1, L""), L"");
}

struct RepeatCase {
  std::wstring_view field;
  std::uint64_t expected;
};

TEST(ReadRepeatCount, ReadsLeadingHexDigitsAndAnythingElseAsZero) {
  const RepeatCase cases[] = {
      {L"00", 0},       {L"0", 0},   {L"01", 1},   {L"0a", 10},  {L"0A", 10},   {L"ff", 255},
      {L"1x", 1},       {L"x1", 0},  {L"", 0},     {L" 1", 0},   {L"-1", 0},    {L"00000000000000000", 0},
      {L"10000000000000000", UINT64_MAX},  // 17 digits: saturates, must not wrap to 0
  };
  for (const RepeatCase& c : cases) EXPECT_EQ(ReadRepeatCount(c.field), c.expected) << c.field.data();
}

}  // namespace
}  // namespace tastwerk
