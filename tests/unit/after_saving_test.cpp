#include "ui/after_saving.h"

#include "texts/german.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tastwerk {
namespace {

struct AfterSavingCase {
  const char* behaviour;
  ShownAs shown;
  bool yes;
  AfterSaving expected;
};

TEST(AfterSaving, TheSettingsWindowOffersToEndAndTheModulesWindowOnlyToClose) {
  const AfterSavingCase cases[] = {
      {"the settings copy ends on Ja", ShownAs::kSettingsWindow, true, AfterSaving::kEndProgram},
      {"the settings copy stays on Nein", ShownAs::kSettingsWindow, false, AfterSaving::kKeepWindow},
      {"the module hides its window on Ja and runs on", ShownAs::kModuleWindow, true, AfterSaving::kHideWindow},
      {"the module keeps its window on Nein", ShownAs::kModuleWindow, false, AfterSaving::kKeepWindow},
  };
  for (const AfterSavingCase& c : cases) {
    EXPECT_EQ(WhatTheAnswerDoes(c.shown, c.yes), c.expected) << c.behaviour;
  }
}

TEST(AfterSaving, TheQuestionNeverOffersTheModuleToEnd) {
  const SavedQuestion settings = QuestionAfterSaving(ShownAs::kSettingsWindow);
  EXPECT_EQ(settings.text, L"Einstellungen wurden gespeichert. Programm jetzt beenden?") << "byte for byte";
  EXPECT_EQ(settings.title, L"Einstellungen gespeichert");
  const SavedQuestion module = QuestionAfterSaving(ShownAs::kModuleWindow);
  EXPECT_EQ(module.text,
            L"Einstellungen wurden gespeichert. Fenster schlie\u00dfen? Danach steuert die Fernbedienung wieder "
            L"Klangbolt 6.");
  EXPECT_EQ(module.title, settings.title);
  EXPECT_EQ(module.text.find(L"beenden"), std::wstring_view::npos);
}

}  // namespace
}  // namespace tastwerk
