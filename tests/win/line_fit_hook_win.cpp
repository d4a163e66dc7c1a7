// Loaded into the running tastwerk.exe by settings_screen_probe, as a hook
// on its window's thread: there, and only there, a control's font can be
// asked for (WM_GETFONT from another process gives none), so the probe has
// the line's text measured in the font the line draws it in. Measured as a
// label wraps its text, at words, within the control's client area; the
// answer is left on the window as a property, which the probe can read.
#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) LRESULT CALLBACK LineFitHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  static const UINT ask = ::RegisterWindowMessageW(L"Tastwerk test: does the control's text fit");
  if (code == HC_ACTION && message->message == ask) {
    const HWND control = ::GetDlgItem(message->hwnd, static_cast<int>(message->wParam));
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    RECT room{};
    ::GetClientRect(control, &room);
    RECT needed = room;
    const HDC dc = ::GetDC(control);
    const HGDIOBJ old = ::SelectObject(dc, font);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    const bool fits =
        needed.right - needed.left <= room.right - room.left && needed.bottom - needed.top <= room.bottom - room.top;
    // 1: no font to measure in; 2: it does not fit; 3: it fits.
    const INT_PTR answer = !font ? 1 : fits ? 3 : 2;
    ::SetPropW(message->hwnd, L"TastwerkTestTextFits", reinterpret_cast<HANDLE>(answer));
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
