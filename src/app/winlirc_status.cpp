#include "app/winlirc_status.h"

#include "texts/german.h"

namespace tastwerk {

std::wstring_view StatusText(WinLircState state) {
  switch (state) {
    case WinLircState::kNoProgramChosen:
      return german::status::kNoProgramChosen;
    case WinLircState::kProgramMissing:
      return german::status::kProgramMissing;
    case WinLircState::kRefused:
      return german::status::kRefused;
    case WinLircState::kStarting:
      return german::status::kStarting;
    case WinLircState::kConnected:
      return german::status::kConnected;
    case WinLircState::kNoConnection:
      return german::status::kNoConnection;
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
