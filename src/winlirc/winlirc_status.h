// WinLIRC's state as the settings window tells it to the user, in words a
// user understands: the first thing to know when the remote does nothing.
// Each state is one row of a table: its text and the rule that says when it
// holds. The rows are asked in order, and the first whose rule holds is the
// state; a new state is one more row.
#pragma once

#include "texts/german.h"
#include "util/timings.h"
#include "winlirc/connection.h"
#include "winlirc/restarts.h"
#include "winlirc/supervision.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tastwerk {

enum class WinLircState {
  kConnected,
  kNoProgramChosen,
  kProgramMissing,
  kRefused,
  kEndedByUser,
  kEndedAtItsStart,
  kCrashedTooOften,
  kStarting,
  kNoConnection,
};

// What the status line knows: what became of the last start, what became of
// the WinLIRC it started, and the connection since.
struct WinLircFacts {
  bool pathChosen = false;
  WinLircStart outcome = WinLircStart::kNotFound;
  bool connected = false;
  // Since the last start: once a WinLIRC we started has been reached, it is
  // no longer coming up, and a connection that ends is just that.
  bool connectedSinceStart = false;
  int failuresSinceStart = 0;
  std::optional<WinLircEnd> ended;  // of the WinLIRC we started last
  // The system's reason why the last attempt failed or the connection
  // ended; 0 while connected, or where the system gave none.
  std::uint32_t reason = 0;
};

struct WinLircStatusRow {
  WinLircState state;
  std::wstring_view text;
  bool (*holds)(const WinLircFacts&);
};

// A WinLIRC that we started may take a few seconds to listen; after this
// many failed attempts it counts as not there. With the reconnect rhythm
// that is about six seconds.
inline constexpr int kAttemptsWhileStarting = 6;
static_assert(timing::ReconnectDelaysBefore(kAttemptsWhileStarting) >= std::chrono::milliseconds{5000} &&
                  timing::ReconnectDelaysBefore(kAttemptsWhileStarting) <= std::chrono::milliseconds{6000},
              "the status line says \"wird gestartet\" for about six seconds");

inline constexpr auto kWinLircStatusRows = std::to_array<WinLircStatusRow>({
    // A connection is what counts, whoever listens: even a WinLIRC we could
    // not start, or did not find, may have been started by the user.
    {WinLircState::kConnected, german::status::kConnected, [](const WinLircFacts& f) { return f.connected; }},
    {WinLircState::kNoProgramChosen, german::status::kNoProgramChosen,
     [](const WinLircFacts& f) { return !f.pathChosen; }},
    {WinLircState::kProgramMissing, german::status::kProgramMissing,
     [](const WinLircFacts& f) { return f.outcome == WinLircStart::kNotFound; }},
    // However many attempts fail, nothing will come of waiting: the chosen
    // file has to change first.
    {WinLircState::kRefused, german::status::kRefused,
     [](const WinLircFacts& f) { return f.outcome == WinLircStart::kRefused; }},
    // The program we started is gone: what became of it says more than the
    // failed attempts that follow.
    {WinLircState::kEndedByUser, german::status::kEndedByUser,
     [](const WinLircFacts& f) { return f.ended == WinLircEnd::kByUser; }},
    {WinLircState::kEndedAtItsStart, german::status::kEndedAtItsStart,
     [](const WinLircFacts& f) { return f.ended == WinLircEnd::kAtItsStart; }},
    {WinLircState::kCrashedTooOften, german::status::kCrashedTooOften,
     [](const WinLircFacts& f) { return f.ended == WinLircEnd::kCrashedTooOften; }},
    // Just started and not reached yet, or a crash being mended by a new
    // start.
    {WinLircState::kStarting, german::status::kStarting,
     [](const WinLircFacts& f) {
       return f.ended == WinLircEnd::kCrashed || (f.outcome == WinLircStart::kStarted && !f.connectedSinceStart &&
                                                  f.failuresSinceStart < kAttemptsWhileStarting);
     }},
    {WinLircState::kNoConnection, german::status::kNoConnection, [](const WinLircFacts&) { return true; }},
});

// The German line the settings window shows for `state`.
std::wstring_view StatusText(WinLircState state);

class WinLircStatus {
 public:
  // Start-up, or the user chose another program, and what became of it.
  void Started(const std::wstring& path, WinLircStart outcome);
  // The WinLIRC we started has ended, and how.
  void Ended(WinLircEnd how) { facts_.ended = how; }
  void Connected();
  // An attempt failed, or the connection ended; `reason` as the system
  // said it, 0 for none.
  void NotConnected(std::uint32_t reason = 0);
  // The connection's news as the flow followed it. Returns whether it says
  // anything of the status: bytes to read do not.
  bool Heard(const ConnectionNews& news);

  WinLircState state() const;
  const WinLircFacts& facts() const { return facts_; }

 private:
  WinLircFacts facts_;
};

}  // namespace tastwerk
