// Tastwerk: remote-control buttons, received from WinLIRC, become commands
// for the jukebox host. "/Mod" runs it as the host's hidden module; without
// it, it opens the settings window.
#include "app/einstellungen_win.h"
#include "app/second_start_win.h"
#include "util/command_line_win.h"
#include "util/dialog_keys_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // One copy per logon session. A second one, whatever its arguments, ends
  // here: before it reads a file, starts or connects anything or sends. If a
  // user started it, it first says what runs, waiting a few seconds at most
  // for a first copy still starting to say what it is.
  tastwerk::UniqueHandle instanceToken{::CreateMutexW(nullptr, FALSE, L"Local\\Tastwerk.SingleInstance")};
  if (!instanceToken || ::GetLastError() == ERROR_ALREADY_EXISTS) {
    // Let go of the token first: the first copy's own handle keeps it while
    // the first runs. A box left open must not keep it once the first has
    // ended, or the host's next "/Mod" would count as a second start.
    instanceToken.reset();
    tastwerk::AnswerSecondStart(tastwerk::ProgramArguments());
    return 0;
  }

  // Before any control exists, so that they all take the system's look.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  // Without Winsock nothing reaches WinLIRC, but the rest still works: the
  // host's "AppClose", the settings window, saving. Every attempt to
  // connect then fails, and the status line and the log say so.
  const tastwerk::WinsockScope winsock;

  // Decided before the window exists, which carries it from its creation:
  // a second start reads it there.
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  tastwerk::Einstellungen window;
  if (!window.Create(instance, tastwerk::ChooseRunMode(arguments))) return 1;
  window.Load(arguments);

  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (tastwerk::HandleDialogKey(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
