// The functions a remote button can be given, kFunctionCount of them. This table is the one place
// that ties together, for each function, its key in the settings file, the
// label shown beside its button, the command the host understands, whether a
// held button keeps sending it, and when it is compared with a received name.
// Everything else (key map, settings window, saving) reads it from here.
#pragma once

#include "texts/german.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tastwerk {

// Volume and list scrolling follow a held button; the other functions would do
// harm if repeated (quit, play, stop), so they act on the first event only.
enum class RepeatRule { kFirstEventOnly, kEveryEvent };

struct RemoteFunction {
  std::wstring_view iniKey;   // key in section "Tasten" of Fernbedienung.ini
  std::wstring_view label;    // caption of the label beside its button
  std::wstring_view command;  // text handed to the host
  RepeatRule repeat;
  int matchOrder;  // 1 is compared first with a received button name
  int labelTwips;  // the label's width in the settings window, sized to its caption
};

inline constexpr std::size_t kFunctionCount = 14;

// Umlauts are written as \u00e4 so that the table means the same to every
// compiler, whatever source character set it assumes. The labels are with
// the program's other German texts.
inline constexpr std::array<RemoteFunction, kFunctionCount> kFunctions{{
    {L"Beenden", german::label::kBeenden, L"CtrlBeenden", RepeatRule::kFirstEventOnly, 6, 645},
    {L"AlleSpielen", german::label::kAlleSpielen, L"CtrlAlleSpielen", RepeatRule::kFirstEventOnly, 7, 975},
    {L"Gew\u00e4hlteSpielen", german::label::kGewaehlteSpielen, L"CtrlGew\u00e4hlteSpielen",
     RepeatRule::kFirstEventOnly, 4, 1395},
    {L"Korrektur", german::label::kKorrektur, L"CtrlKorrektur", RepeatRule::kFirstEventOnly, 8, 645},
    {L"Stop", german::label::kStop, L"CtrlStop", RepeatRule::kFirstEventOnly, 5, 330},
    {L"Speichern", german::label::kSpeichern, L"CtrlSpeichern", RepeatRule::kFirstEventOnly, 3, 720},
    {L"VerzeichnislisteHoch", german::label::kVerzeichnislisteHoch, L"CtrlVerzeichnislisteHoch",
     RepeatRule::kEveryEvent, 9, 1485},
    {L"VerzeichnislisteRunter", german::label::kVerzeichnislisteRunter, L"CtrlVerzeichnislisteRunter",
     RepeatRule::kEveryEvent, 10, 1530},
    {L"SonglisteHoch", german::label::kSonglisteHoch, L"CtrlSonglisteHoch", RepeatRule::kEveryEvent, 11, 1050},
    {L"SonglisteRunter", german::label::kSonglisteRunter, L"CtrlSonglisteRunter", RepeatRule::kEveryEvent, 12, 1095},
    {L"N\u00e4chsterTitel", german::label::kNaechsterTitel, L"CtrlN\u00e4chsterTitel",
     RepeatRule::kFirstEventOnly, 13, 990},
    {L"VorherigerTitel", german::label::kVorherigerTitel, L"CtrlVorherigerTitel",
     RepeatRule::kFirstEventOnly, 14, 1065},
    {L"Lauter", german::label::kLauter, L"CtrlLauter", RepeatRule::kEveryEvent, 1, 450},
    {L"Leiser", german::label::kLeiser, L"CtrlLeiser", RepeatRule::kEveryEvent, 2, 420},
}};

// Every place in the match order is taken exactly once.
inline constexpr bool MatchOrderIsAPermutation() {
  std::array<bool, kFunctionCount> taken{};
  for (const RemoteFunction& function : kFunctions) {
    if (function.matchOrder < 1 || function.matchOrder > static_cast<int>(kFunctionCount)) return false;
    const auto place = static_cast<std::size_t>(function.matchOrder - 1);
    if (taken[place]) return false;
    taken[place] = true;
  }
  return true;
}
static_assert(MatchOrderIsAPermutation(), "each function needs its own place in the match order, 1 to kFunctionCount");

// Indexes into kFunctions, in the order in which a received name is compared.
inline constexpr std::array<std::size_t, kFunctionCount> kMatchOrder = [] {
  std::array<std::size_t, kFunctionCount> order{};
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    order[static_cast<std::size_t>(kFunctions[i].matchOrder - 1)] = i;
  }
  return order;
}();

// The remote button name assigned to each function, by the index of
// kFunctions; an empty name leaves the function unassigned.
using KeyMap = std::array<std::wstring, kFunctionCount>;

}  // namespace tastwerk
