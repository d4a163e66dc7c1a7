#include "ui/after_saving.h"

#include "texts/german.h"

namespace tastwerk {

SavedQuestion QuestionAfterSaving(ShownAs shown) {
  return {shown == ShownAs::kModuleWindow ? german::box::kSavedCloseWindow : german::box::kSavedEndNow,
          german::box::kSavedTitle};
}

AfterSaving WhatTheAnswerDoes(ShownAs shown, bool yes) {
  if (!yes) return AfterSaving::kKeepWindow;
  return shown == ShownAs::kModuleWindow ? AfterSaving::kHideWindow : AfterSaving::kEndProgram;
}

}  // namespace tastwerk
