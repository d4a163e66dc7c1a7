#include "ui/save_settings_win.h"

#include "config/settings_file_win.h"
#include "util/system_error_text_win.h"

namespace tastwerk {

bool SaveAndAskToEnd(HWND owner, const std::wstring& file, const KeyMap& keyMap, const std::wstring& winLircPath) {
  const SaveResult result = SaveSettingsFile(file, keyMap, winLircPath);
  if (!result.saved) {
    // Said plainly, and no offer to end: ending now would lose every
    // assignment on the screen.
    const std::wstring text = L"Die Einstellungen konnten nicht gespeichert werden.\n\nDatei: " + file +
                              L"\nGrund: " + SystemErrorText(result.error);
    ::MessageBoxW(owner, text.c_str(), L"Einstellungen nicht gespeichert", MB_OK | MB_ICONERROR);
    return false;
  }
  const int answer = ::MessageBoxW(owner, L"Einstellungen wurden gespeichert. Programm jetzt beenden?",
                                   L"Einstellungen gespeichert", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
  return answer == IDYES;
}

}  // namespace tastwerk
