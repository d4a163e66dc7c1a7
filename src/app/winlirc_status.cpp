#include "app/winlirc_status.h"

namespace tastwerk {

std::wstring_view StatusText(WinLircState state) {
  switch (state) {
    case WinLircState::kNoProgramChosen:
      return L"WinLIRC: kein Programm gew\u00e4hlt";
    case WinLircState::kProgramMissing:
      return L"WinLIRC: Programm nicht gefunden";
    case WinLircState::kRefused:
      return L"WinLIRC: kann nicht gestartet werden";
    case WinLircState::kStarting:
      return L"WinLIRC: wird gestartet \u2026";
    case WinLircState::kConnected:
      return L"WinLIRC: verbunden";
    case WinLircState::kNoConnection:
      return L"WinLIRC: keine Verbindung (l\u00e4uft es?)";
  }
  return {};
}

void WinLircStatus::Started(const std::wstring& path, WinLircStart outcome) {
  pathChosen_ = !path.empty();
  outcome_ = outcome;
  failuresSinceStart_ = 0;
}

void WinLircStatus::Connected() { connected_ = true; }

void WinLircStatus::NotConnected() {
  connected_ = false;
  ++failuresSinceStart_;
}

WinLircState WinLircStatus::state() const {
  // A connection is what counts, whoever listens: even a WinLIRC we could
  // not start, or did not find, may have been started by the user.
  if (connected_) return WinLircState::kConnected;
  if (!pathChosen_) return WinLircState::kNoProgramChosen;
  if (outcome_ == WinLircStart::kNotFound) return WinLircState::kProgramMissing;
  // However many attempts fail, nothing will come of waiting: the chosen
  // file has to change first.
  if (outcome_ == WinLircStart::kRefused) return WinLircState::kRefused;
  if (outcome_ == WinLircStart::kStarted && failuresSinceStart_ < kAttemptsWhileStarting) {
    return WinLircState::kStarting;
  }
  return WinLircState::kNoConnection;
}

}  // namespace tastwerk
