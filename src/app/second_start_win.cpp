#include "app/second_start_win.h"

#include "app/einstellungen_win.h"
#include "app/second_start.h"
#include "util/windows_win.h"

namespace tastwerk {
namespace {

constexpr wchar_t kModuleRunsTitle[] = L"Tastwerk";
// The module reads its assignments once, when the host starts it; so new
// ones need the host ended first and act from its next start.
constexpr wchar_t kModuleRunsText[] =
    L"Tastwerk l\u00e4uft bereits als Modul von Klangbolt 6.\n\n"
    L"Um die Tasten zuzuordnen, beenden Sie Klangbolt 6 und starten Sie Tastwerk danach erneut. "
    L"Neue Zuordnungen gelten ab dem n\u00e4chsten Start von Klangbolt 6.";

// Only Tastwerk makes a window of this class, and it makes it in both run
// modes before anything else; only one copy runs, so this is the other's.
OtherWindow LookAt(HWND window) {
  if (!window) return OtherWindow::kNotFound;
  return ::IsWindowVisible(window) ? OtherWindow::kShown : OtherWindow::kHidden;
}

void BringForward(HWND window) {
  // Asynchronously: if the other copy hangs, this one must still end.
  if (::IsIconic(window)) ::ShowWindowAsync(window, SW_RESTORE);
  // A dialog the settings window has open (the file dialog, a question) is
  // where the user goes on; without one this is the window itself.
  const HWND front = ::GetLastActivePopup(window);
  // Just started by the user, this copy may set the foreground window. It
  // lends the right to the other copy too, whose restoring activates it.
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  ::AllowSetForegroundWindow(processId);
  ::SetForegroundWindow(front ? front : window);
}

}  // namespace

void AnswerSecondStart(const std::vector<std::wstring>& arguments) {
  const HWND other = ::FindWindowW(Einstellungen::kClassName, nullptr);
  switch (ChooseSecondStart(arguments, LookAt(other))) {
    case SecondStart::kBringSettingsForward:
      BringForward(other);
      return;
    case SecondStart::kSayItRunsAsModule:
      ::MessageBoxW(nullptr, kModuleRunsText, kModuleRunsTitle, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
      return;
    case SecondStart::kEndSilently:
      return;
  }
}

}  // namespace tastwerk
