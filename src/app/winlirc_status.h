// WinLIRC's state as the settings window tells it to the user, in words a
// user understands: the first thing to know when the remote does nothing.
#pragma once

#include "winlirc/restarts.h"
#include "winlirc/supervision.h"

#include <optional>
#include <string>
#include <string_view>

namespace tastwerk {

enum class WinLircState {
  kNoProgramChosen,
  kProgramMissing,
  kRefused,
  kStarting,
  kConnected,
  kNoConnection,
  kEndedByUser,
  kEndedAtItsStart,
  kCrashedTooOften,
};

// The German line the settings window shows for `state`.
std::wstring_view StatusText(WinLircState state);

class WinLircStatus {
 public:
  // A WinLIRC that we started may take a few seconds to listen; after this
  // many failed attempts (about six seconds) it counts as not there.
  static constexpr int kAttemptsWhileStarting = 6;

  // Start-up, or the user chose another program, and what became of it.
  void Started(const std::wstring& path, WinLircStart outcome);
  // The WinLIRC we started has ended, and how.
  void Ended(WinLircEnd how);
  void Connected();
  // An attempt failed, or the connection ended.
  void NotConnected();

  WinLircState state() const;

 private:
  bool pathChosen_ = false;
  WinLircStart outcome_ = WinLircStart::kNotFound;
  bool connected_ = false;
  int failuresSinceStart_ = 0;
  std::optional<WinLircEnd> ended_;  // since the last start
};

}  // namespace tastwerk
