// How one copy of Tastwerk finds another and what it tells it. The window
// is found by its class, which only Tastwerk makes; the messages are
// registered by name, so each has the same number in every process of the
// desktop. Each message has its own name and its parameters their types;
// nobody outside this file packs or unpacks a WPARAM or an LPARAM.
#pragma once

#include "util/windows_win.h"

#include <chrono>
#include <optional>

namespace tastwerk {

// The class of the program's one window, in both run modes.
inline constexpr wchar_t kCopyWindowClass[] = L"TastwerkEinstellungen";
HWND FindTheOtherCopy();

// To the module, from a user's second start: how does it stand? The answer
// is the handle of a control of the module's window that holds the text.
bool IsHowItStands(UINT message);
struct HowItStandsAsked {
  bool answered = false;
  DWORD error = 0;           // the system's, where the module did not answer in time
  HWND answerAt = nullptr;   // null where it answered that it has no answer
};
// Gives up after `wait`, or at once on a module that hangs.
HowItStandsAsked AskHowItStands(HWND module, std::chrono::milliseconds wait);

// To the settings window, from a module start that waits behind it: it
// waits, or it gave up; with its process, so that the window can look
// whether it still runs.
struct ModuleWaits {
  DWORD processId = 0;
  bool waits = false;
};
void TellModuleWaits(HWND settings, bool waits);
std::optional<ModuleWaits> ReadModuleWaits(UINT message, WPARAM wParam, LPARAM lParam);

// To the module, from a user's second start whose box was answered Ja: show
// your own window, so that the user can assign buttons while the jukebox
// plays. Posted: the asking copy lends the module the right to come to the
// front first, and then waits only for the window to show.
void TellToShowYourWindow(HWND module);
bool IsShowYourWindow(UINT message);

// To a module whose host window looks gone, from the host's new start: look
// now, rather than at the next tick of the watch.
void TellToLookAtYourHost(HWND module);
bool IsLookAtYourHost(UINT message);

}  // namespace tastwerk
