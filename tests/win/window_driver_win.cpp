#include "window_driver_win.h"

#include "expected_layout.h"

#include "test_files_win.h"

namespace tastwerk::testing {
namespace {

struct Search {
  DWORD pid;
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search.pid || !::IsWindowVisible(window)) return TRUE;
  if (search.className && ::lstrcmpiW(ClassOf(window).c_str(), search.className) != 0) return TRUE;
  search.found.push_back(window);
  return TRUE;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

std::vector<HWND> TopWindowsOf(DWORD pid, const wchar_t* className) {
  Search search{pid, className, {}};
  ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(DWORD pid, const wchar_t* className, const std::wstring& title) {
  HWND found = nullptr;
  PollUntil(
      [&] {
        for (HWND window : TopWindowsOf(pid, className)) {
          if (TextOf(window) == title) found = window;
        }
        return found != nullptr;
      },
      kUiDeadline);
  return found;
}

HWND WaitForDialog(DWORD pid, HWND except) {
  HWND found = nullptr;
  PollUntil(
      [&] {
        for (HWND window : TopWindowsOf(pid, L"#32770")) {
          if (window != except) found = window;
        }
        return found != nullptr;
      },
      kUiDeadline);
  return found;
}

std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10'000, &length)) return L"<no answer>";
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        10'000, &copied);
  text.resize(copied);
  return text;
}

bool SetTextOf(HWND window, const std::wstring& text) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                               10'000, &result) != 0 &&
         result == TRUE;
}

void Click(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

Rect PlaceInParent(HWND control) {
  RECT r;
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect ClientSize(HWND window) {
  RECT r;
  ::GetClientRect(window, &r);
  return {0, 0, r.right, r.bottom};
}

}  // namespace tastwerk::testing
