/*
 * Each message is registered once per process, at first use, and its number kept in a static; the
 * functions that send and those that recognise a message share one getter, so both ends compare
 * the same number. Only the question how the module stands waits for a reply; what is told is
 * posted and returns at once.
 */
#include "copies/copy_messages_win.h"

namespace tastwerk {
namespace {

UINT HowItStandsMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Tastwerk.HowItStands");
  return message;
}

UINT ModuleWaitsMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Tastwerk.ModuleWaits");
  return message;
}

UINT LookAtYourHostMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Tastwerk.LookAtYourHost");
  return message;
}

UINT ShowYourWindowMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Tastwerk.ShowYourWindow");
  return message;
}

// How "waits" travels in WPARAM.
constexpr WPARAM kGaveUp = 0;
constexpr WPARAM kWaits = 1;

}  // namespace

HWND FindTheOtherCopy() { return ::FindWindowW(kCopyWindowClass, nullptr); }

bool IsHowItStands(UINT message) { return message == HowItStandsMessage(); }

HowItStandsAsked AskHowItStands(HWND module, std::chrono::milliseconds wait) {
  DWORD_PTR answer = 0;
  ::SetLastError(0);
  // 0 means that no reply came; the last error was cleared before, so an older one is not taken
  // for the reason.
  if (!::SendMessageTimeoutW(module, HowItStandsMessage(), 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             static_cast<UINT>(wait.count()), &answer)) {
    return {false, ::GetLastError(), nullptr};
  }
  return {true, 0, reinterpret_cast<HWND>(answer)};
}

void TellModuleWaits(HWND settings, bool waits) {
  ::PostMessageW(settings, ModuleWaitsMessage(), waits ? kWaits : kGaveUp,
                 static_cast<LPARAM>(::GetCurrentProcessId()));
}

std::optional<ModuleWaits> ReadModuleWaits(UINT message, WPARAM wParam, LPARAM lParam) {
  // Registered numbers are known only at run time, so they cannot be case labels.
  if (message != ModuleWaitsMessage()) return std::nullopt;
  // Any WPARAM but 0 reads as waiting. The process id has 32 bits and comes through LPARAM whole.
  return ModuleWaits{static_cast<DWORD>(lParam), wParam != kGaveUp};
}

void TellToShowYourWindow(HWND module) { ::PostMessageW(module, ShowYourWindowMessage(), 0, 0); }

bool IsShowYourWindow(UINT message) { return message == ShowYourWindowMessage(); }

void TellToLookAtYourHost(HWND module) { ::PostMessageW(module, LookAtYourHostMessage(), 0, 0); }

bool IsLookAtYourHost(UINT message) { return message == LookAtYourHostMessage(); }

}  // namespace tastwerk
