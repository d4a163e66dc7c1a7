#include "app/second_start_win.h"

#include "app/einstellungen_win.h"
#include "app/run_mode_mark_win.h"
#include "app/second_start.h"
#include "texts/german.h"
#include "util/windows_win.h"

#include <optional>

namespace tastwerk {
namespace {

// A copy that holds the single-instance token but shows no mark yet is
// starting (or ending): a user's start looks again this often, for this long,
// rather than guess. Starting up to the window takes a fraction of a second
// even under a loaded Wine.
constexpr DWORD kLookEveryMs = 20;
constexpr ULONGLONG kWaitForTheOtherMs = 5000;

// Only Tastwerk makes a window of this class, and it makes it in both run
// modes before anything else, marked with its run mode from its creation;
// only one copy runs, so this is the other's. It is hidden in both modes
// until a settings window is shown, so its looks cannot tell the modes
// apart; its mark does.
OtherWindow LookAt(HWND window) {
  if (!window) return OtherWindow::kNotFound;
  const std::optional<RunMode> mode = MarkedRunMode(window);
  if (!mode) return OtherWindow::kNotFound;
  if (*mode == RunMode::kModule) return OtherWindow::kModule;
  return ::IsWindowVisible(window) ? OtherWindow::kSettings : OtherWindow::kSettingsStarting;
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
  const ULONGLONG deadline = ::GetTickCount64() + kWaitForTheOtherMs;
  for (;;) {
    const bool waitedLongEnough = ::GetTickCount64() >= deadline;
    const HWND other = ::FindWindowW(Einstellungen::kClassName, nullptr);
    switch (ChooseSecondStart(arguments, LookAt(other), waitedLongEnough)) {
      case SecondStart::kLookAgain:
        ::Sleep(kLookEveryMs);
        continue;
      case SecondStart::kBringSettingsForward:
        BringForward(other);
        return;
      case SecondStart::kSayItRunsAsModule:
        ::MessageBoxW(nullptr, german::box::kModuleRunsText, german::box::kModuleRunsTitle,
                      MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        return;
      case SecondStart::kEndSilently:
        return;
    }
  }
}

}  // namespace tastwerk
