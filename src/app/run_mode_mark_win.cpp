#include "app/run_mode_mark_win.h"

namespace tastwerk {
namespace {

// A window property: its value is read through the window manager, so
// GetPropW answers for a window of another process without asking it.
constexpr wchar_t kProperty[] = L"Tastwerk.RunMode";
// Not 0, which is what GetPropW gives for no property at all.
constexpr INT_PTR kModuleMark = 1;
constexpr INT_PTR kSettingsMark = 2;

}  // namespace

bool MarkRunMode(HWND window, RunMode mode) {
  const INT_PTR mark = mode == RunMode::kModule ? kModuleMark : kSettingsMark;
  return ::SetPropW(window, kProperty, reinterpret_cast<HANDLE>(mark)) != FALSE;
}

void RemoveRunModeMark(HWND window) { ::RemovePropW(window, kProperty); }

std::optional<RunMode> MarkedRunMode(HWND window) {
  switch (reinterpret_cast<INT_PTR>(::GetPropW(window, kProperty))) {
    case kModuleMark:
      return RunMode::kModule;
    case kSettingsMark:
      return RunMode::kSettings;
    default:
      return std::nullopt;
  }
}

}  // namespace tastwerk
