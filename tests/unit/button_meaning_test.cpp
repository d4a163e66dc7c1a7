#include "ui/button_meaning.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tastwerk {
namespace {

const NumberFormat kGerman{L",", L".", L"-", L"+"};
const NumberFormat kEnglish{L".", L",", L"-", L"+"};

// Indexes into the function table.
constexpr std::size_t kBeenden = 0, kGewaehlte = 2, kKorrektur = 3, kStop = 4, kSpeichern = 5,
                      kVerzeichnisHoch = 6, kLauter = 12, kLeiser = 13;

KeyMap Assigned(std::initializer_list<std::pair<std::size_t, std::wstring>> assignments) {
  KeyMap keys;
  for (const auto& [index, name] : assignments) keys[index] = name;
  return keys;
}

TEST(ButtonMeaning, EachFunctionActsUnderItsLabelAndTheHeldOnesSaySo) {
  constexpr auto expected = std::to_array<std::wstring_view>({
      L"BTN: Beenden",
      L"BTN: Alle abspielen",
      L"BTN: Gew\u00e4hlte abspielen",
      L"BTN: Korrektur",
      L"BTN: Stop",
      L"BTN: Speichern",
      L"BTN: Verzeichnisliste hoch, auch bei Wiederholungen",
      L"BTN: Verzeichnisliste runter, auch bei Wiederholungen",
      L"BTN: Songliste hoch, auch bei Wiederholungen",
      L"BTN: Songliste runter, auch bei Wiederholungen",
      L"BTN: N\u00e4chster Titel",
      L"BTN: Vorheriger Titel",
      L"BTN: Lauter, auch bei Wiederholungen",
      L"BTN: Leiser, auch bei Wiederholungen",
  });
  static_assert(expected.size() == kFunctionCount, "a function needs its expected meaning");
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    // The other functions hold other names, which must not matter.
    KeyMap keys;
    for (std::size_t other = 0; other < kFunctionCount; ++other) keys[other] = L"OTHER" + std::to_wstring(other);
    keys[i] = L"BTN";
    EXPECT_EQ(ButtonMeaning(L"BTN", keys, kGerman), expected[i]) << i;
  }
}

TEST(ButtonMeaning, DigitsZeroToNineEnterTheDigitTenDoesNot) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::wstring name = std::to_wstring(digit);
    EXPECT_EQ(ButtonMeaning(name, KeyMap{}, kGerman), name + L": Ziffer " + name);
  }
  EXPECT_EQ(ButtonMeaning(L"10", KeyMap{}, kGerman), L"10: keiner Funktion zugeordnet");
  EXPECT_EQ(ButtonMeaning(L"10", Assigned({{kStop, L"10"}}), kGerman), L"10: Stop");
}

struct MeaningCase {
  const char* behaviour;
  KeyMap keys;
  std::wstring_view name;
  std::wstring_view expected;
};

TEST(ButtonMeaning, SaysWhichAssignmentActsAndWhichCannot) {
  const MeaningCase cases[] = {
      {"an unassigned name", Assigned({{kBeenden, L"POWER"}}), L"MUTE", L"MUTE: keiner Funktion zugeordnet"},
      {"no name yet, nothing to say", Assigned({{kBeenden, L"POWER"}}), L"", L""},
      {"earlier in the table and in the match order: the first acts",
       Assigned({{kBeenden, L"POWER"}, {kKorrektur, L"POWER"}}), L"POWER",
       L"POWER: wirkt als \u201eBeenden\u201c, nicht als \u201eKorrektur\u201c"},
      {"earlier in the table, later in the match order: the second acts",
       Assigned({{kStop, L"MEM"}, {kSpeichern, L"MEM"}}), L"MEM", L"MEM: wirkt als \u201eSpeichern\u201c, nicht als \u201eStop\u201c"},
      {"two that follow a held button: the first acts on every event",
       Assigned({{kLauter, L"VOL"}, {kLeiser, L"VOL"}}), L"VOL",
       L"VOL: wirkt als \u201eLauter\u201c, nicht als \u201eLeiser\u201c"},
      {"one that acts on a press only blocks a later one that follows a held button",
       Assigned({{kSpeichern, L"M"}, {kVerzeichnisHoch, L"M"}}), L"M",
       L"M: wirkt als \u201eSpeichern\u201c, nicht als \u201eVerzeichnisliste hoch\u201c"},
      {"three holders, listed in the match order",
       Assigned({{kBeenden, L"X"}, {kStop, L"X"}, {kKorrektur, L"X"}, {kGewaehlte, L"X"}}), L"X",
       L"X: wirkt als \u201eGew\u00e4hlte abspielen\u201c, nicht als \u201eStop\u201c, \u201eBeenden\u201c oder \u201eKorrektur\u201c"},
      {"a digit given to a function that acts on a press only", Assigned({{kStop, L"5"}}), L"5",
       L"5: wirkt als Ziffer 5, nicht als \u201eStop\u201c"},
      // A tap may send a repeat too, so the line does not promise "only while held".
      {"a digit given to a function that follows a held button", Assigned({{kLauter, L"5"}}), L"5",
       L"5: wirkt als Ziffer 5, bei Wiederholungen als \u201eLauter\u201c"},
      {"a digit on two functions that follow a held button", Assigned({{kLeiser, L"5"}, {kLauter, L"5"}}), L"5",
       L"5: wirkt als Ziffer 5, bei Wiederholungen als \u201eLauter\u201c, nicht als \u201eLeiser\u201c"},
      {"a digit in its locale's writing", KeyMap{}, L"1,5", L"1,5: Ziffer 1,5"},
  };
  for (const MeaningCase& c : cases) {
    EXPECT_EQ(ButtonMeaning(c.name, c.keys, kGerman), c.expected) << c.behaviour;
  }
}

TEST(ButtonMeaning, ADigitIsReadTheWayTheLocaleWritesNumbers) {
  // Fifteen on an English system: too large for a digit.
  EXPECT_EQ(ButtonMeaning(L"1,5", KeyMap{}, kEnglish), L"1,5: keiner Funktion zugeordnet");
  EXPECT_EQ(ButtonMeaning(L"1,5", Assigned({{kStop, L"1,5"}}), kEnglish), L"1,5: Stop");
}

// Where a long name's sentence leaves no room, the functions that do not
// act are counted; what acts is still named, and a sentence with none
// idle is the same either way.
TEST(ButtonMeaning, CountsTheFunctionsThatDoNotActWhenAskedTo) {
  const MeaningCase cases[] = {
      {"one idle", Assigned({{kBeenden, L"POWER"}, {kKorrektur, L"POWER"}}), L"POWER",
       L"POWER: wirkt als \u201eBeenden\u201c, nicht als 1 weitere"},
      {"three idle", Assigned({{kBeenden, L"X"}, {kStop, L"X"}, {kKorrektur, L"X"}, {kGewaehlte, L"X"}}), L"X",
       L"X: wirkt als \u201eGew\u00e4hlte abspielen\u201c, nicht als 3 weitere"},
      {"a digit and one idle", Assigned({{kLeiser, L"5"}, {kLauter, L"5"}}), L"5",
       L"5: wirkt als Ziffer 5, bei Wiederholungen als \u201eLauter\u201c, nicht als 1 weitere"},
      {"none idle", Assigned({{kLauter, L"5"}}), L"5",
       L"5: wirkt als Ziffer 5, bei Wiederholungen als \u201eLauter\u201c"},
  };
  for (const MeaningCase& c : cases) {
    EXPECT_EQ(ButtonMeaning(c.name, c.keys, kGerman, IdleFunctions::kCounted), c.expected) << c.behaviour;
  }
}

// The second start's box tells what the last button sent in the window's
// words, not the host's command names.
TEST(CommandInWindowWords, NamesTheFunctionByItsLabelAndADigitAsADigit) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"CtrlLauter", L"\u201eLauter\u201c"},
      {L"CtrlN\u00e4chsterTitel", L"\u201eN\u00e4chster Titel\u201c"},
      {L"CtrlVorherigerTitel", L"\u201eVorheriger Titel\u201c"},
      {L"CtrlNumberClick|5", L"Ziffer 5"},
      {L"CtrlNumberClick|05", L"Ziffer 05"},
  };
  for (const auto& [command, words] : cases) EXPECT_EQ(CommandInWindowWords(command), words);
}

}  // namespace
}  // namespace tastwerk
