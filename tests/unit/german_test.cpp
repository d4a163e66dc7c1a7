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

// The second start's box: the button, the time, then what became of it, in
// characters that every Windows UI font draws (Windows-1252).
TEST(GermanBox, TheLastButtonSaysWhenAndWhatBecameOfItInCharactersEveryFontHas) {
  const german::box::LastButton sent{L"VOL_UP", german::box::Sent(L"\u201eLauter\u201c"), L"21:04:13"};
  EXPECT_EQ(german::box::HowTheModuleStands(L"WinLIRC: verbunden", sent),
            L"WinLIRC: verbunden\nLetzte Taste: VOL_UP um 21:04:13 \u2013 gesendet: \u201eLauter\u201c");
  const german::box::LastButton none{L"STOP", std::wstring(german::box::kNothingSentRepeat), L"21:04:14"};
  const std::wstring text = german::box::HowTheModuleStands(L"WinLIRC: verbunden", none);
  EXPECT_EQ(text, L"WinLIRC: verbunden\nLetzte Taste: STOP um 21:04:14 \u2013 nichts gesendet (Wiederholung)");
  // Beyond Latin-1, Windows-1252 has only these few: the dashes and quotes.
  const std::wstring_view cp1252 = L"\u2013\u2014\u201e\u201c\u201d\u2018\u2019\u201a\u2026\u20ac";
  for (const std::wstring& box : {german::box::HowTheModuleStands(L"", sent), text}) {
    for (const wchar_t c : box) EXPECT_TRUE(c < 0x100 || cp1252.find(c) != std::wstring_view::npos) << int(c);
  }
}

}  // namespace
}  // namespace tastwerk
