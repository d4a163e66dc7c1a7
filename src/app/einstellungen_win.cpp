#include "app/einstellungen_win.h"

#include "copies/copy_messages_win.h"
#include "copies/run_mode_mark_win.h"
#include "texts/german.h"
#include "ui/layout.h"
#include "ui/layout_control_win.h"
#include "ui/resource_ids.h"

namespace tastwerk {

Einstellungen::~Einstellungen() {
  if (parts_) parts_->StopTheChannel();
}

bool Einstellungen::Create(HINSTANCE instance, RunMode mode) {
  runMode_ = mode;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_TASTWERK));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kCopyWindowClass;
  // A second window in the same process (tests make several) shares the class.
  if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  // An owned window stays out of the taskbar; its owner is never shown.
  owner_.reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
  if (!owner_) return false;

  // A fixed dialog frame with a close box only. The settings panel gives
  // it its size, for the dpi of the screen it is on.
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  if (!::CreateWindowExW(kExStyle, kCopyWindowClass, german::kWindowTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                         owner_.get(), nullptr, instance, this)) {
    return false;
  }
  // The one control a module needs; the settings panel places it with its
  // own controls when it lays out the window.
  const HWND appComm = CreateLayoutControl(window_, HostInputBoxRow(), instance);
  if (!appComm) return false;
  parts_.emplace(window_, appComm, instance, mode);
  return true;
}

LRESULT CALLBACK Einstellungen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Einstellungen*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;  // CreateWindowEx has not returned it yet
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // From here on a second start can tell what runs. A window left
    // unmarked only makes a second start wait and end without a word, so a
    // failure is no reason not to run.
    MarkRunMode(window, self->runMode_);
  }
  auto* self = reinterpret_cast<Einstellungen*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    RemoveMarks(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self) {
      self->window_ = nullptr;
      if (self->parts_) self->parts_->WindowGone();
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  // Messages of its creation come before the parts exist.
  if (!self || !self->parts_) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->parts_->HandleMessage(message, wParam, lParam);
}

}  // namespace tastwerk
