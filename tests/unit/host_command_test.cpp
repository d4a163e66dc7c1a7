#include "remote/host_command.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

const NumberFormat kGerman{L",", L".", L"-", L"+"};
const NumberFormat kEnglish{L".", L",", L"-", L"+"};

constexpr std::size_t kBeenden = 0, kSpeichern = 5, kStop = 4, kLauter = 12, kLeiser = 13;

KeyMap VolumeUpAndStop() {
  KeyMap keys;
  keys[kLauter] = L"VOL_UP";
  keys[kStop] = L"STOP";
  return keys;
}

KeyMap AllAssigned() {
  KeyMap keys;
  for (std::size_t i = 0; i < kFunctionCount; ++i) keys[i] = L"BTN" + std::to_wstring(i);
  return keys;
}

struct CommandCase {
  const char* behaviour;
  KeyMap keys;
  std::wstring_view name;
  std::uint64_t repeat;
  std::wstring_view expected;
};

KeyMap With(KeyMap keys, std::size_t index, std::wstring name) {
  keys[index] = std::move(name);
  return keys;
}

TEST(GetHostCommand, DigitRuleThenKeyMapInMatchOrderUnderEachRepeatRule) {
  const KeyMap base = VolumeUpAndStop();
  const CommandCase cases[] = {
      {"volume sends on the first event", base, L"VOL_UP", 0, L"CtrlLauter"},
      {"volume keeps sending while held", base, L"VOL_UP", 3, L"CtrlLauter"},
      {"stop sends on the first event", base, L"STOP", 0, L"CtrlStop"},
      {"stop does not repeat", base, L"STOP", 1, L""},
      {"a repeat count of 0a is ten, not zero", base, L"STOP", 10, L""},
      {"digit 0", base, L"0", 0, L"CtrlNumberClick|0"},
      {"digit 9", base, L"9", 0, L"CtrlNumberClick|9"},
      {"a digit name is sent unchanged", base, L"05", 0, L"CtrlNumberClick|05"},
      {"ten is no digit", base, L"10", 0, L""},
      {"minus one is no digit", base, L"-1", 0, L""},
      {"digit beats an assignment", With(base, kLauter, L"5"), L"5", 0, L"CtrlNumberClick|5"},
      {"held digit, unassigned", base, L"5", 1, L""},
      {"held digit assigned to volume", With(base, kLauter, L"5"), L"5", 1, L"CtrlLauter"},
      {"held digit assigned to stop", With(base, kStop, L"5"), L"5", 1, L""},
      {"same button on louder and quieter", With(base, kLeiser, L"VOL_UP"), L"VOL_UP", 0, L"CtrlLauter"},
      {"earlier function wins on first event", With(With(base, kSpeichern, L"MEM"), kStop, L"MEM"), L"MEM", 0,
       L"CtrlSpeichern"},
      {"earlier function blocks the later on repeats", With(With(base, kSpeichern, L"MEM"), kStop, L"MEM"),
       L"MEM", 1, L""},
      {"names are case-sensitive", base, L"stop", 0, L""},
      {"the line end is part of a name", base, L"VOL_UP\n", 0, L""},
      {"an empty name equals the first unassigned function", base, L"", 0, L"CtrlLeiser"},
      {"an empty name sends nothing when all are assigned", AllAssigned(), L"", 0, L""},
      {"umlauts in a command", With(base, 10, L"NEXT"), L"NEXT", 0, L"CtrlN\u00e4chsterTitel"},
      {"quit only on the first event", With(base, kBeenden, L"POWER"), L"POWER", 2, L""},
  };
  for (const CommandCase& c : cases) {
    EXPECT_EQ(GetHostCommand(c.name, c.repeat, c.keys, kGerman), c.expected) << c.behaviour;
  }
}

TEST(GetHostCommand, DecimalSeparatorDependsOnTheLocale) {
  const KeyMap keys = VolumeUpAndStop();
  // One and a half on a German system: a value between 0 and 9.
  EXPECT_EQ(GetHostCommand(L"1,5", 0, keys, kGerman), L"CtrlNumberClick|1,5");
  // Fifteen on an English one: too large for a digit.
  EXPECT_EQ(GetHostCommand(L"1,5", 0, keys, kEnglish), L"");
  EXPECT_EQ(GetHostCommand(L"1.5", 0, keys, kEnglish), L"CtrlNumberClick|1.5");
  EXPECT_EQ(GetHostCommand(L"1.5", 0, keys, kGerman), L"");
}

}  // namespace
}  // namespace tastwerk
