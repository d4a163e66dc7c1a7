#include "ui/window_frame_win.h"

#include "ui/window_dpi_win.h"

namespace tastwerk {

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

}  // namespace tastwerk
