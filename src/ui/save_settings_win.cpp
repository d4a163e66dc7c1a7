#include "ui/save_settings_win.h"

#include "config/settings_file_win.h"
#include "texts/german.h"
#include "util/system_error_text_win.h"

namespace tastwerk {

std::optional<AfterSaving> SaveAndAsk(HWND owner, const std::wstring& file, const Settings& settings, ShownAs shown) {
  const SaveResult result = SaveSettingsFile(file, settings);
  if (!result.saved) {
    // Said plainly, and no offer to end: ending now would lose every
    // assignment on the screen.
    const std::wstring text = german::box::NotSaved(file, SystemErrorText(result.error));
    ::MessageBoxW(owner, text.c_str(), german::box::kNotSavedTitle, MB_OK | MB_ICONERROR);
    return std::nullopt;
  }
  const SavedQuestion question = QuestionAfterSaving(shown);
  const int answer = ::MessageBoxW(owner, question.text.data(), question.title.data(),
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
  return WhatTheAnswerDoes(shown, answer == IDYES);
}

}  // namespace tastwerk
