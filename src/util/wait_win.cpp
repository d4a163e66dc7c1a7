#include "util/wait_win.h"

#include "util/ansi_win.h"
#include "util/dialog_keys_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tastwerk {
namespace {

// QS_ALLINPUT as it was before raw input existed: every kind of message that
// can wake us, raw input excepted.
constexpr DWORD kWakeMask = 0xFF;

std::int64_t NowMicroseconds() {
  LARGE_INTEGER frequency, counter;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1'000'000 +
         counter.QuadPart % frequency.QuadPart * 1'000'000 / frequency.QuadPart;
}

// The path when the timer cannot be used: sleep on the message queue with a
// timeout until the time is up. Slower to wake than a timer but it never
// spins and never hangs.
void WaitByClock(std::int64_t deadline, bool quitting) {
  do {
    const std::int64_t remaining = std::max<std::int64_t>(deadline - NowMicroseconds(), 0);
    const DWORD timeoutMs = static_cast<DWORD>((remaining + 999) / 1000);
    if (quitting) {
      ::Sleep(timeoutMs);
    } else {
      if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, kWakeMask) == WAIT_FAILED) {
        ::Sleep(std::min<DWORD>(timeoutMs, 10));
      }
      quitting = PumpWaitingMessages();
    }
  } while (NowMicroseconds() < deadline);
}

}  // namespace

std::wstring WaitTimerName() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name(path.begin(), path.end());
  name = name.substr(name.find_last_of(L"\\/") + 1);  // npos + 1 == 0: no folder
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return name + L"Timer";
}

void Wait(std::chrono::milliseconds duration) {
  const std::int64_t ms = std::max<std::int64_t>(duration.count(), 0);
  const std::int64_t deadline = NowMicroseconds() + ms * 1000;

  static const std::string timerName = ToAnsi(WaitTimerName());
  UniqueHandle timer{::CreateWaitableTimerA(nullptr, TRUE, timerName.c_str())};
  LARGE_INTEGER due;
  due.QuadPart = -ms * 10'000;  // relative, in 100 ns units
  bool quitting = false;
  if (timer && ::SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
    for (;;) {
      HANDLE handle = timer.get();
      // Once the program is ending, only the time is left to wait for.
      const DWORD result = quitting ? ::WaitForSingleObject(handle, INFINITE)
                                    : ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask);
      if (!quitting) quitting = PumpWaitingMessages();
      if (result == WAIT_OBJECT_0) return;
      if (result == WAIT_FAILED) break;
    }
  }
  WaitByClock(deadline, quitting);
}

bool PumpWaitingMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    if (HandleDialogKey(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return false;
}

}  // namespace tastwerk
