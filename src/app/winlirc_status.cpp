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
    case WinLircState::kEndedByUser:
      return german::status::kEndedByUser;
    case WinLircState::kEndedAtItsStart:
      return german::status::kEndedAtItsStart;
    case WinLircState::kCrashedTooOften:
      return german::status::kCrashedTooOften;
  }
  return {};
}

void WinLircStatus::Started(const std::wstring& path, WinLircStart outcome) {
  pathChosen_ = !path.empty();
  outcome_ = outcome;
  failuresSinceStart_ = 0;
  ended_.reset();
}

void WinLircStatus::Ended(WinLircEnd how) { ended_ = how; }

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
  // The program we started is gone: what became of it says more than the
  // failed attempts that follow. A crash is being mended: it is starting.
  if (ended_) {
    switch (*ended_) {
      case WinLircEnd::kByUser:
        return WinLircState::kEndedByUser;
      case WinLircEnd::kAtItsStart:
        return WinLircState::kEndedAtItsStart;
      case WinLircEnd::kCrashed:
        return WinLircState::kStarting;
      case WinLircEnd::kCrashedTooOften:
        return WinLircState::kCrashedTooOften;
    }
  }
  if (outcome_ == WinLircStart::kStarted && failuresSinceStart_ < kAttemptsWhileStarting) {
    return WinLircState::kStarting;
  }
  return WinLircState::kNoConnection;
}

}  // namespace tastwerk
