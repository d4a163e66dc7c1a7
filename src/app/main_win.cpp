// Tastwerk: remote-control buttons, received from WinLIRC, become commands
// for the jukebox host. "/Mod" runs it as the host's hidden module; without
// it, it opens the settings window.
#include "app/einstellungen_win.h"
#include "copies/second_start_win.h"
#include "util/command_line_win.h"
#include "util/dialog_keys_win.h"
#include "util/windows_win.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // One copy per logon session, the one that owns this token; the system
  // hands it to a waiting copy once its owner has ended, however it ended.
  // A second copy, whatever its arguments, decides here, before it reads a
  // file, starts or connects anything or sends: it ends, answers the user,
  // or waits its turn (second_start.h).
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  const tastwerk::InstanceToken instanceToken = tastwerk::TakeTheInstanceToken();
  switch (instanceToken.outcome.taken) {
    case tastwerk::TokenTaken::kOurs:
      break;
    case tastwerk::TokenTaken::kAnotherCopys:
      if (!tastwerk::AwaitOurTurn(instanceToken.handle.get(), arguments)) return 0;
      break;
    case tastwerk::TokenTaken::kOtherRights:
    case tastwerk::TokenTaken::kFailed:
      tastwerk::TellWhyThisStartEnds(instanceToken.outcome);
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
  tastwerk::Einstellungen window;
  if (!window.Create(instance, tastwerk::ChooseRunMode(arguments))) return 1;
  window.parts().StartUp(arguments);

  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (tastwerk::HandleDialogKey(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
