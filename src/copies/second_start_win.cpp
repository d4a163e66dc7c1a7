#include "copies/second_start_win.h"

#include "config/ini_file_win.h"
#include "config/paths.h"
#include "config/settings.h"
#include "copies/ask_the_module.h"
#include "copies/copy_messages_win.h"
#include "copies/run_mode_mark_win.h"
#include "copies/second_start.h"
#include "host/host_window_win.h"
#include "texts/german.h"
#include "util/file_path.h"
#include "util/timings.h"
#include "util/win32_time_win.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>

namespace tastwerk {
namespace {

using Clock = std::chrono::steady_clock;

// Ours once the copy that owned it has ended, however it ended.
bool TakeToken(HANDLE token, std::chrono::milliseconds wait) {
  const DWORD result = ::WaitForSingleObject(token, Win32Milliseconds(wait));
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

// The host window that Module.ini names now; the host writes it at each of
// its starts.
std::int32_t HostWindowNamedNow() {
  ProfileIniStore ini;
  return ReadHostWindow(ini, InitPaths(GetSpecialFolder(CSIDL_APPDATA)).HostFile());
}

bool WindowExists(std::int32_t handle) { return handle != 0 && ::IsWindow(HwndFromHandle32(handle)) != FALSE; }

// Only Tastwerk makes a window of this class, and it makes it in both run
// modes before anything else, marked from its creation; only one copy runs,
// so this is the other's. The host's start asks Module.ini whether the
// module serves the host that starts it now; a user's start only whether
// the module's host is still there.
OtherCopy LookAt(HWND window, RunMode mode) {
  if (!window) return OtherCopy::kNotFound;
  const std::optional<CopyMark> mark = ReadMark(window);
  if (!mark) return OtherCopy::kNotFound;
  if (mark->ending) return OtherCopy::kEnding;
  if (mark->mode == RunMode::kSettings) {
    return ::IsWindowVisible(window) ? OtherCopy::kSettings : OtherCopy::kSettingsStarting;
  }
  if (mark->hostWindow == 0) return OtherCopy::kModuleStarting;
  const bool hostLives = WindowExists(mark->hostWindow);
  const bool sameHost = mode != RunMode::kModule || mark->hostWindow == HostWindowNamedNow();
  if (!hostLives || !sameHost) return OtherCopy::kModuleOfAGoneHost;
  return ::IsWindowVisible(window) ? OtherCopy::kModuleShown : OtherCopy::kModule;
}

void BringForward(HWND window) {
  // Asynchronously: if the other copy hangs, this one must still end.
  if (::IsIconic(window)) ::ShowWindowAsync(window, SW_RESTORE);
  // A dialog the settings window has open (the file dialog, a question) is
  // where the user goes on; without one this is the window itself.
  const HWND front = ::GetLastActivePopup(window);
  // Just started by the user, this copy may set the foreground window. It
  // lends the right to the other copy too, whose restoring activates it.
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  ::AllowSetForegroundWindow(processId);
  ::SetForegroundWindow(front ? front : window);
}

// Asks the module for its own words on how it stands, each send within a
// moment, for a module whose thread is busy must not hang the box.
class WindowAsker final : public ModuleAsker {
 public:
  explicit WindowAsker(HWND module) : module_(module) {}

  SystemReply AskWhereTheAnswerIs() override {
    const HowItStandsAsked asked = AskHowItStands(module_, timing::kAskTheModule);
    if (!asked.answered) return {false, asked.error};
    answerAt_ = asked.answerAt;
    return {answerAt_ != nullptr, 0};
  }
  std::optional<std::wstring> ReadTheAnswer(std::uint32_t& error) override {
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    ::SetLastError(0);
    if (!::SendMessageTimeoutW(answerAt_, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), kFlags,
                               Win32Milliseconds(timing::kAskTheModule), &length)) {
      error = ::GetLastError();
      return std::nullopt;
    }
    return std::wstring(text, std::min<std::size_t>(length, std::size(text) - 1));
  }
  bool StillRuns() override {
    if (!::IsWindow(module_)) return false;
    const std::optional<CopyMark> mark = ReadMark(module_);
    return mark && !mark->ending;
  }

 private:
  static constexpr UINT kFlags = SMTO_ABORTIFHUNG | SMTO_BLOCK;
  HWND module_;
  HWND answerAt_ = nullptr;
};

// Ja: the module shows its own window, and comes to the front with the
// right this start lends it. Its window is waited for a moment, so that it
// is in front when this start ends; a module that does not show it in that
// time is left to do so.
void ShowTheModulesWindow(HWND module) {
  DWORD processId = 0;
  ::GetWindowThreadProcessId(module, &processId);
  ::AllowSetForegroundWindow(processId);
  TellToShowYourWindow(module);
  const Clock::time_point until = Clock::now() + timing::kAskTheModule;
  while (!::IsWindowVisible(module) && ::IsWindow(module) && Clock::now() < until) {
    ::Sleep(Win32Milliseconds(timing::kOtherCopyLook));
  }
  if (::IsWindowVisible(module)) BringForward(module);
}

void TellHowTheModuleStands(HWND module) {
  WindowAsker asker(module);
  const ModuleBox box = WhatTheModuleBoxSays(asker);
  if (!box.asksToAssignNow) {
    ::MessageBoxW(nullptr, box.text.c_str(), german::box::kModuleRunsTitle,
                  MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return;
  }
  const int answer = ::MessageBoxW(nullptr, box.text.c_str(), german::box::kModuleRunsTitle,
                                   MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
  if (answer == IDYES) ShowTheModulesWindow(module);
}

class Win32TokenCalls final : public InstanceTokenCalls {
 public:
  // The last error says whether the token existed before only where one was
  // given; it is cleared first, so that an older error is not read as that.
  SystemReply CreateOwned() override {
    ::SetLastError(0);
    return Keep(::CreateMutexW(nullptr, TRUE, kName));
  }
  SystemReply OpenToWait() override { return Keep(::OpenMutexW(SYNCHRONIZE, FALSE, kName)); }
  UniqueHandle handle;

 private:
  static constexpr wchar_t kName[] = L"Local\\Tastwerk.SingleInstance";
  SystemReply Keep(HANDLE opened) {
    const DWORD error = ::GetLastError();
    if (opened) handle.reset(opened);
    return {opened != nullptr, error};
  }
};

}  // namespace

InstanceToken TakeTheInstanceToken() {
  Win32TokenCalls calls;
  const TokenOutcome outcome = TakeInstanceToken(calls);
  return {std::move(calls.handle), outcome};
}

void TellWhyThisStartEnds(const TokenOutcome& outcome) {
  const std::wstring why = WhyThisStartEnds(outcome);
  if (why.empty()) return;
  ::MessageBoxW(nullptr, why.c_str(), german::box::kModuleRunsTitle, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

bool AwaitOurTurn(HANDLE token, const std::vector<std::wstring>& arguments) {
  const RunMode mode = ChooseRunMode(arguments);
  // Since when the copy looked at now has been the one there: a start that
  // waited behind the settings window gives the module started after it
  // its own time to say what it is.
  HWND lookingAt = nullptr;
  Clock::time_point lookingSince = Clock::now();
  std::optional<Clock::time_point> endAwaitedUntil;
  HWND toldTheSettings = nullptr;
  HWND toldToLook = nullptr;
  for (;;) {
    // The copy before may have ended between our start and now.
    if (TakeToken(token, std::chrono::milliseconds{0})) return true;
    const HWND other = FindTheOtherCopy();
    if (other != lookingAt) {
      lookingAt = other;
      lookingSince = Clock::now();
    }
    const bool waitedLongEnough = Clock::now() - lookingSince >= timing::kOtherCopySaysWhatItIs;
    switch (ChooseSecondStart(mode, LookAt(other, mode), waitedLongEnough)) {
      case SecondStart::kLookAgain:
        if (TakeToken(token, timing::kOtherCopyLook)) return true;
        continue;
      case SecondStart::kEndSilently:
        return false;
      case SecondStart::kBringSettingsForward:
        BringForward(other);
        return false;
      case SecondStart::kTellHowTheModuleStands:
        TellHowTheModuleStands(other);
        return false;
      case SecondStart::kWaitForItToEnd: {
        const Clock::time_point now = Clock::now();
        if (!endAwaitedUntil) endAwaitedUntil = now + timing::kWaitForAnEndingCopy;
        if (now >= *endAwaitedUntil) return false;
        // A module whose host is gone would see it only at its next tick.
        if (other && other != toldToLook) {
          TellToLookAtYourHost(other);
          toldToLook = other;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*endAwaitedUntil - now);
        if (TakeToken(token, std::min(left, timing::kWaitingModuleLooksAtItsHost))) return true;
        continue;
      }
      case SecondStart::kWaitBehindTheSettings:
        if (other != toldTheSettings) {
          TellModuleWaits(other, true);
          toldTheSettings = other;
        }
        // The jukebox ended while the user was still in the settings: nobody
        // is left to take the remote's commands.
        if (!WindowExists(HostWindowNamedNow())) {
          TellModuleWaits(other, false);
          return false;
        }
        if (TakeToken(token, timing::kWaitingModuleLooksAtItsHost)) return true;
        continue;
    }
  }
}

}  // namespace tastwerk
