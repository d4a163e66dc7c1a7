// The baseline for start-up: the least a module does to greet the host. It
// starts, creates a window (Tastwerk's box is a window, where the host
// answers) and writes one text into the host's window, then ends. Built with
// the product's flags; the host's window comes on the command line, since
// reading it from a file is already Tastwerk's own work.
//
// Built a second time with BARE_START_WITH_TASTWERKS_DLLS, as the step
// between the two: the same least work, but started like Tastwerk, with its
// manifest (common controls 6) and the system DLLs it imports, and the two
// set-up calls every Tastwerk start makes. What remains between that and
// Tastwerk is Tastwerk's own start-up.
#include "util/command_line_win.h"
#include "util/windows_win.h"

#include "handle32_win.h"

#ifdef BARE_START_WITH_TASTWERKS_DLLS
#include <commctrl.h>
#include <winsock2.h>
#endif

#include <string>
#include <vector>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  HWND host = nullptr;
  const std::vector<std::wstring> arguments = tastwerk::ProgramArguments();
  if (arguments.size() == 2 && arguments[0] == L"--host") {
    host = bench::WindowFromArgument(arguments[1]);
  }
  if (host == nullptr) return 2;

#ifdef BARE_START_WITH_TASTWERKS_DLLS
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  WSADATA winsock{};
  if (::WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return 1;
  // Referenced, never called, so that the loader maps these DLLs as it does
  // for Tastwerk.
  static void* volatile imports[] = {reinterpret_cast<void*>(&::CreateFontIndirectW)};
  (void)imports;
#endif

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"BenchBareStart";
  if (!::RegisterClassW(&window_class)) return 1;
  const HWND window =
      ::CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  const std::string text = bench::BoxNumber(window) + "|Register";
  ::SendMessageA(host, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  ::DestroyWindow(window);
#ifdef BARE_START_WITH_TASTWERKS_DLLS
  ::WSACleanup();
#endif
  return 0;
}
