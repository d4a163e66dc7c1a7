// What a copy does that finds another copy already running: it never runs
// itself, but a user who started it should learn what runs instead.
#pragma once

#include <string>
#include <vector>

namespace tastwerk {

// How the other copy's window looks from outside.
enum class OtherWindow {
  kNotFound,  // not made yet, or already gone: the copy is starting or ending
  kShown,     // the settings window a user opened
  kHidden,    // the host's module
};

enum class SecondStart {
  kEndSilently,
  kBringSettingsForward,
  kSayItRunsAsModule,
};

// Started with the host's arguments, the host has started us again and
// wants no answer; a user's start gets one wherever the other copy is seen.
SecondStart ChooseSecondStart(const std::vector<std::wstring>& arguments, OtherWindow other);

}  // namespace tastwerk
