// Which host command a remote button event asks for.
#pragma once

#include "remote/functions.h"
#include "remote/number_format.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tastwerk {

inline constexpr std::wstring_view kNumberCommandPrefix = L"CtrlNumberClick|";

// The command for one event, or an empty text when the event sends nothing.
// A digit button pressed (not held) enters that digit; any other name is
// looked up in the key map in match order, and the first function holding
// the name decides, under its repeat rule.
std::wstring GetHostCommand(std::wstring_view buttonName, std::uint64_t repeatCount,
                            const KeyMap& keyMap, const NumberFormat& numbers);

// Why an event sent nothing, for a person who wonders: no function has its
// button, or it repeats a button that acts on the first event of a press
// only (a digit, or a function such as "Stop").
enum class SentNothing { kButtonUnassigned, kRepeatOfFirstPressOnly };
SentNothing WhySentNothing(std::wstring_view buttonName, std::uint64_t repeatCount, const KeyMap& keyMap,
                           const NumberFormat& numbers);

// The last button the module received and what became of it, for a user who
// asks how the module stands.
struct LastPress {
  std::wstring button;   // empty before the first
  std::wstring command;  // what went to the host; empty when nothing did
  SentNothing whyNothing = SentNothing::kButtonUnassigned;
  std::chrono::system_clock::time_point at;
};

}  // namespace tastwerk
