// What a copy does that finds another copy already running: it never runs
// itself, but a user who started it should learn what runs instead.
#pragma once

#include <string>
#include <vector>

namespace tastwerk {

// What the other copy's window says of itself from outside: the run mode it
// carries from its creation, and for the settings whether they are shown.
enum class OtherWindow {
  kNotFound,          // no window, or one not marked yet: the copy is starting, or ending
  kSettingsStarting,  // the settings window, not shown yet: the copy is starting
  kSettings,          // the settings window a user opened, shown
  kModule,            // the host's module
};

enum class SecondStart {
  kEndSilently,
  kLookAgain,  // the other copy is still starting: look again in a moment
  kBringSettingsForward,
  kSayItRunsAsModule,
};

// Started with the host's arguments, the host has started us again and
// wants no answer; a user's start gets one wherever the other copy says what
// it is, and waits for it to say so until `waitedLongEnough`. Then a
// settings copy is brought forward as it is, and no window means nothing to
// answer.
SecondStart ChooseSecondStart(const std::vector<std::wstring>& arguments, OtherWindow other, bool waitedLongEnough);

}  // namespace tastwerk
