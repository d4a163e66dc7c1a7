#include "ui/window_dpi_win.h"

#include "ui/resource_ids.h"
#include "util/library_function_win.h"

#include <utility>

namespace tastwerk {
namespace {

// Looked up rather than imported: the program also runs on systems older
// than these functions.
template <typename Function>
Function User32Function(const char* name) {
  return LibraryFunction<Function>(::GetModuleHandleW(L"user32.dll"), name);
}

int SystemDpi() {
  const WindowDc screen(nullptr);
  const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi > 0 ? dpi : 96;
}

// AdjustWindowRectEx for a window at `dpi`: the frame around a client area.
void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjust =
      User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  if (adjust && adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

// GetSystemMetrics as it is at `dpi`.
int SystemMetricForDpi(int index, int dpi) {
  static const auto forDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
  return ::MulDiv(::GetSystemMetrics(index), dpi, SystemDpi());
}

UniqueIcon LoadProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric, int dpi) {
  return UniqueIcon{static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_TASTWERK), IMAGE_ICON,
                                                    SystemMetricForDpi(widthMetric, dpi),
                                                    SystemMetricForDpi(heightMetric, dpi), 0))};
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void SizeClientArea(HWND window, int width, int height, int dpi) {
  RECT frame{0, 0, width, height};
  AdjustFrameForDpi(frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)),
                    static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
  ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame the system really draws may differ from the computed one (a
  // caption font of its own, a screen whose dpi it has not taken up yet):
  // what counts is the client area.
  RECT client;
  ::GetClientRect(window, &client);
  if (client.right != width || client.bottom != height) {
    ::GetWindowRect(window, &frame);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                   frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CentreOnWorkArea(HWND window) {
  RECT frame;
  ::GetWindowRect(window, &frame);
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  ::SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowIcons::Apply(HWND window, HINSTANCE instance, int dpi) {
  UniqueIcon big = LoadProgramIcon(instance, SM_CXICON, SM_CYICON, dpi);
  UniqueIcon small = LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON, dpi);
  if (!big || !small) return;
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  big_ = std::move(big);
  small_ = std::move(small);
}

}  // namespace tastwerk
