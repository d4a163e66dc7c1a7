/*
 * Holds HowItStands to its German answer word for word, by a table of last presses and the text
 * expected for each. The status given comes first, on a line of its own; after it stands what the
 * last button did and at what time, or that none has come yet. The time is asked from a clock
 * handed in, so the wording can be compared exactly on any machine.
 */
#include "copies/how_it_stands.h"

#include <gtest/gtest.h>

#include <string>

namespace tastwerk {
namespace {

struct AnswerCase {
  const char* behaviour;
  LastPress last;
  std::wstring expected;
};

TEST(HowItStands, TheAnswerSaysTheStatusAndWhatTheLastButtonDidAndWhen) {
  const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
  // The user's clock, asked for that moment only.
  const TimeOfDay clock = [at](std::chrono::system_clock::time_point moment) {
    // A time asked for anything but the press itself puts words into the answer that no case
    // expects.
    return moment == at ? std::wstring(L"21:04:13") : std::wstring(L"another moment");
  };
  const std::wstring status = L"WinLIRC: verbunden\n";
  const AnswerCase cases[] = {
      {"before any button", {}, status + L"Noch keine Taste empfangen."},
      {"a function sent",
       {L"VOL_UP", L"CtrlLauter", SentNothing::kButtonUnassigned, at},
       status + L"Letzte Taste: VOL_UP um 21:04:13 \u2013 gesendet: \u201eLauter\u201c"},
      {"a digit sent",
       {L"5", L"CtrlNumberClick|5", SentNothing::kButtonUnassigned, at},
       status + L"Letzte Taste: 5 um 21:04:13 \u2013 gesendet: Ziffer 5"},
      {"a button no function has",
       {L"MUTE", L"", SentNothing::kButtonUnassigned, at},
       status + L"Letzte Taste: MUTE um 21:04:13 \u2013 nichts gesendet (keiner Funktion zugeordnet)"},
      {"a repeat of a button that acts once",
       {L"STOP", L"", SentNothing::kRepeatOfFirstPressOnly, at},
       status + L"Letzte Taste: STOP um 21:04:13 \u2013 nichts gesendet (Wiederholung)"},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(HowItStands(L"WinLIRC: verbunden", c.last, clock), c.expected) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
