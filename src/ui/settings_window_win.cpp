#include "ui/settings_window_win.h"

#include "ui/layout.h"
#include "util/window_text_win.h"

namespace tastwerk {
namespace {

struct ControlClass {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
    case ControlKind::kWrappingLabel:
      // No access keys in any caption: "&" is just a character.
      return {L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kButton:
      return {L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::kReadOnlyEdit:
      return {L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    case ControlKind::kHiddenEdit:
      return {L"EDIT", ES_AUTOHSCROLL, 0};
  }
  return {L"STATIC", 0, 0};
}

}  // namespace

void SettingsWindow::CreateControls(HWND window, HINSTANCE instance) {
  window_ = window;
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  for (const ControlSpec& spec : SettingsLayout()) {
    const ControlClass kind = ClassFor(spec.kind);
    const std::wstring text(spec.text);
    const HWND control = ::CreateWindowExW(
        kind.exStyle, kind.className, text.c_str(), WS_CHILD | kind.style, TwipsToPixels(spec.left, dpi),
        TwipsToPixels(spec.top, dpi), TwipsToPixels(spec.width, dpi), TwipsToPixels(spec.height, dpi), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

void SettingsWindow::Show(const std::wstring& winLircPath, const KeyMap& keyMap) {
  ::SetWindowTextW(Control(control_id::kWinLircPath), winLircPath.c_str());
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    ::SetWindowTextW(Control(control_id::kFunctionButton + static_cast<int>(i)), keyMap[i].c_str());
  }
  RECT frame;
  ::GetWindowRect(window_, &frame);
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  ::SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::ShowWindow(window_, SW_SHOW);
  ::SetFocus(Control(control_id::kFunctionButton));
}

void SettingsWindow::ShowReceivedKey(const std::wstring& buttonName) {
  ::SetWindowTextW(Control(control_id::kReceivedKey), buttonName.c_str());
}

bool SettingsWindow::OnCommand(int id, int code) {
  const bool isFunctionButton =
      id >= control_id::kFunctionButton && id < control_id::kFunctionButton + static_cast<int>(kFunctionCount);
  if (isFunctionButton) {
    if (code == BN_CLICKED) ::SetWindowTextW(Control(id), WindowText(Control(control_id::kReceivedKey)).c_str());
    return true;
  }
  if (id == control_id::kKeyDelete) {
    if (code == BN_CLICKED) ::SetWindowTextW(Control(control_id::kReceivedKey), L"");
    return true;
  }
  return false;
}

}  // namespace tastwerk
