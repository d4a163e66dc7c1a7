#include "remote/functions.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace tastwerk {
namespace {

TEST(FunctionTable, MatchOrderComparesVolumeFirstAndTitleStepsLast) {
  constexpr auto expected = std::to_array<std::wstring_view>({
      L"Lauter",        L"Leiser",          L"Speichern",     L"Gew\u00e4hlteSpielen",   L"Stop",
      L"Beenden",       L"AlleSpielen",     L"Korrektur",     L"VerzeichnislisteHoch",   L"VerzeichnislisteRunter",
      L"SonglisteHoch", L"SonglisteRunter", L"N\u00e4chsterTitel", L"VorherigerTitel"});
  static_assert(expected.size() == kFunctionCount, "a function needs its place in the expected match order");
  for (std::size_t position = 0; position < kMatchOrder.size(); ++position) {
    EXPECT_EQ(kFunctions[kMatchOrder[position]].iniKey, expected[position]) << "position " << position;
  }
}

TEST(FunctionTable, EveryCommandIsCtrlFollowedByItsKeyAndKeysAreUnique) {
  std::set<std::wstring_view> keys;
  for (const RemoteFunction& function : kFunctions) {
    EXPECT_EQ(std::wstring(function.command), L"Ctrl" + std::wstring(function.iniKey));
    EXPECT_TRUE(keys.insert(function.iniKey).second) << "duplicate key";
  }
}

TEST(FunctionTable, OnlyVolumeAndListScrollingFollowAHeldButton) {
  const std::set<std::wstring_view> repeating = {L"Lauter", L"Leiser", L"VerzeichnislisteHoch",
                                                 L"VerzeichnislisteRunter", L"SonglisteHoch", L"SonglisteRunter"};
  for (const RemoteFunction& function : kFunctions) {
    EXPECT_EQ(function.repeat == RepeatRule::kEveryEvent, repeating.count(function.iniKey) == 1);
  }
}

}  // namespace
}  // namespace tastwerk
