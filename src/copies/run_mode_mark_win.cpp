#include "copies/run_mode_mark_win.h"

namespace tastwerk {
namespace {

// Window properties: their values are read through the window manager, so
// GetPropW answers for a window of another process without asking it, even
// when that process is busy.
constexpr wchar_t kRunMode[] = L"Tastwerk.RunMode";
constexpr wchar_t kEnding[] = L"Tastwerk.Ending";
constexpr wchar_t kHostWindow[] = L"Tastwerk.HostWindow";
// Not 0, which is what GetPropW gives for no property at all.
constexpr INT_PTR kModuleMark = 1;
constexpr INT_PTR kSettingsMark = 2;

HANDLE AsProperty(INT_PTR value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

bool MarkRunMode(HWND window, RunMode mode) {
  const INT_PTR mark = mode == RunMode::kModule ? kModuleMark : kSettingsMark;
  return ::SetPropW(window, kRunMode, AsProperty(mark)) != FALSE;
}

void MarkHostWindow(HWND window, std::int32_t hostWindow) {
  // A handle of 0 is no window: the module ends at once, and says so.
  if (hostWindow != 0) ::SetPropW(window, kHostWindow, AsProperty(hostWindow));
}

void MarkCopyEnding(HWND window) { ::SetPropW(window, kEnding, AsProperty(1)); }

void RemoveMarks(HWND window) {
  ::RemovePropW(window, kRunMode);
  ::RemovePropW(window, kEnding);
  ::RemovePropW(window, kHostWindow);
}

std::optional<CopyMark> ReadMark(HWND window) {
  CopyMark mark;
  switch (reinterpret_cast<INT_PTR>(::GetPropW(window, kRunMode))) {
    case kModuleMark:
      mark.mode = RunMode::kModule;
      break;
    case kSettingsMark:
      mark.mode = RunMode::kSettings;
      break;
    default:
      return std::nullopt;
  }
  mark.ending = ::GetPropW(window, kEnding) != nullptr;
  // Handles cross between 32- and 64-bit processes as their low 32 bits.
  mark.hostWindow = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(::GetPropW(window, kHostWindow)));
  return mark;
}

}  // namespace tastwerk
