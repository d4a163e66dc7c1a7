// What a remote button does, in one line of the settings window, with the
// assignments as they stand in the window: the user sees at once whether a
// name just given to a function will act there or be taken by something
// else first. Decided by the same code that turns an event into a host
// command, so the line cannot tell a different story than the module.
#pragma once

#include "config/settings.h"
#include "remote/functions.h"
#include "remote/number_format.h"

#include <string>
#include <string_view>

namespace tastwerk {

// "POWER: Beenden", "VOL_UP: Lauter, auch bei Wiederholungen", "5: Ziffer 5",
// "MUTE: keiner Funktion zugeordnet"; and where an assignment of the name
// cannot act, which function does instead: "POWER: wirkt als „Beenden“,
// nicht als „Korrektur“", "5: wirkt als Ziffer 5, bei Wiederholungen als
// „Lauter“".
// Empty for an empty name: then there is nothing to tell.
// The functions that hold the name and do not act are named, or, where the
// window has no room for a long name's sentence, counted: "POWER: wirkt
// als „Beenden“, nicht als 2 weitere".
enum class IdleFunctions { kNamed, kCounted };
std::wstring ButtonMeaning(std::wstring_view buttonName, const KeyMap& keyMap, const NumberFormat& numbers,
                           IdleFunctions idle = IdleFunctions::kNamed);

// A host command in the window's words: "„Lauter“" for a function's,
// "Ziffer 5" for a digit's. For the second start's box, which tells what
// became of the last button.
std::wstring CommandInWindowWords(std::wstring_view command);

// Why a name that saving would change was not given to a function, in one
// sentence: "Nicht zugeordnet: Die Anführungszeichen würden beim Speichern
// wegfallen." Empty for a name that saving keeps.
std::wstring WhyNotAssigned(ValueChange change);

}  // namespace tastwerk
