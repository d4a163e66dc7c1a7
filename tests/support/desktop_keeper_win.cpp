// desktop-keeper: keeps the Wine desktop in use for a whole test run.
//
// Wine closes its desktop about a second after the last program on it has
// ended. A test program that starts in that second can be left with a
// desktop that is going away, where no window can be made, and so can every
// program it starts; and the desktop's manager, started again by the next
// program, holds on to that program's output for as long as it runs, which
// keeps CTest waiting. Started before the tests and ended after them, this
// program stays on the desktop, so the desktop lasts for the whole run.
//
//   desktop-keeper READY_FILE
// writes READY_FILE once it is on the desktop, and runs until it is ended.
#include "util/windows_win.h"

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments || count != 2) return 2;
  // A message-only window makes this thread one of the desktop's users.
  const HWND window =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (!window) return 1;
  const HANDLE ready = ::CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(ready);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return 0;
}
