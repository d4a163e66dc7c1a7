// The question after a save, and what its answer does, by who shows the
// window.
// The settings window a user opened offers to end the program. The module's
// own window does not: ending the module would leave the jukebox without
// its remote, so it offers to close the window instead.
#pragma once

#include <string_view>

namespace tastwerk {

// Who shows the window: the copy a user started for the settings, or the
// running module on a user's request.
enum class ShownAs { kSettingsWindow, kModuleWindow };

struct SavedQuestion {
  std::wstring_view text;
  std::wstring_view title;
};
SavedQuestion QuestionAfterSaving(ShownAs shown);

enum class AfterSaving { kEndProgram, kHideWindow, kKeepWindow };
AfterSaving WhatTheAnswerDoes(ShownAs shown, bool yes);

}  // namespace tastwerk
