#include "ui/window_icons_win.h"

#include "ui/window_dpi_win.h"
#include "ui/resource_ids.h"

namespace tastwerk {
namespace {

UniqueIcon LoadProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric, int dpi) {
  return UniqueIcon{static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_TASTWERK), IMAGE_ICON,
                                                    SystemMetricForDpi(widthMetric, dpi),
                                                    SystemMetricForDpi(heightMetric, dpi), 0))};
}

}  // namespace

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
