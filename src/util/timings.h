// Every time the program keeps, in one place, with the reason for each, and
// the couplings between them checked by the compiler: change one and the
// build says which others depend on it.
#pragma once

#include <chrono>

namespace tastwerk::timing {

using std::chrono::milliseconds;

// Windows counts a window as hung once it has not taken a message for 5 s;
// we count a host as stuck, and as gone, on the same scale.
inline constexpr milliseconds kWindowsCallsHungAfter{5000};

// The host takes a text within a few milliseconds of it being written:
// its window is asked every kHostPoll whether it is empty again, and once
// kEmptyWindowWait has passed the next text is written over the one not
// taken, as the host's protocol has it.
inline constexpr milliseconds kHostPoll{10};
inline constexpr milliseconds kEmptyWindowWait = 255 * kHostPoll;

// A slow host is looked at every kStuckHostLook; one that has taken no text
// for kLooksUntilStuck looks in a row is stuck, and WinLIRC is read on
// without it.
inline constexpr milliseconds kStuckHostLook{1000};
inline constexpr int kLooksUntilStuck = 5;
inline constexpr milliseconds kStuckAfter = kLooksUntilStuck * kStuckHostLook;

// A write the host takes a second or more to handle is worth a line in the
// log: it is busy, and presses wait meanwhile.
inline constexpr milliseconds kHostTookLong{1000};
static_assert(kHostTookLong < kWindowsCallsHungAfter, "a write that is logged as long is not yet a hung host");

// Each tick of the host watch: whether the host's window still exists, and
// whether one write has been under way since the last tick.
inline constexpr milliseconds kHostWatch{5000};

// WinLIRC often listens only seconds after it was started, and may be
// restarted while we run: tried again after kFirstReconnect, doubling up to
// kLongestReconnect.
inline constexpr milliseconds kFirstReconnect{250};
inline constexpr milliseconds kLongestReconnect{2000};

// A host that never empties its window still takes one text per bound; it
// is slow, not stuck, so the bound (and a look's worth of slack) must fit
// between the looks that would call it stuck.
static_assert(kEmptyWindowWait + kStuckHostLook <= kStuckAfter,
              "a living host that holds every text for the whole bound would be taken for stuck");
static_assert(kStuckAfter == kWindowsCallsHungAfter, "a host is stuck when Windows would call it hung");
static_assert(kHostWatch == kWindowsCallsHungAfter,
              "one write under way for a whole watch tick means a host hung inside it");
static_assert(kFirstReconnect <= kLongestReconnect);

// The pauses before attempt `attempts` (the first comes at once):
// kFirstReconnect, doubling, then kLongestReconnect each.
constexpr milliseconds ReconnectDelaysBefore(int attempts) {
  milliseconds total{0};
  milliseconds next = kFirstReconnect;
  for (int attempt = 1; attempt < attempts; ++attempt) {
    total += next;
    next = next * 2 > kLongestReconnect ? kLongestReconnect : next * 2;
  }
  return total;
}

// Closing WinLIRC gives it about a second to go: kCloseLooks looks,
// kCloseLook apart.
inline constexpr milliseconds kCloseLook{100};
inline constexpr int kCloseLooks = 10;
inline constexpr milliseconds kClosingWinLirc = kCloseLooks * kCloseLook;

// A WinLIRC we started that crashes is started again after a second, as a
// service manager restarts a failing service; at most five starts in ten
// minutes, so that a WinLIRC that cannot run is never started in a loop.
// One that ends within 5 s of its start never came up: its library or its
// configuration is broken, and the status line says so.
inline constexpr milliseconds kWinLircRestartDelay{1000};
inline constexpr milliseconds kWinLircStartsWindow{10 * 60 * 1000};
inline constexpr int kWinLircStartsPerWindow = 5;
inline constexpr milliseconds kEndedAtItsStartWithin{5000};
static_assert(kWinLircStartsPerWindow * (kWinLircRestartDelay + kEndedAtItsStartWithin) < kWinLircStartsWindow,
              "a WinLIRC that dies at every start must reach the limit inside one window, or it loops for good");

// A copy that finds another one running looks at it this often while the
// other is starting, and waits this long at most for it to say what it is.
// Starting up to the window takes a fraction of a second even under a
// loaded Wine.
inline constexpr milliseconds kOtherCopyLook{20};
inline constexpr milliseconds kOtherCopySaysWhatItIs{5000};

// A copy that is ending (after "AppClose", or its host's window gone) is
// gone within the host watch's tick plus closing WinLIRC; a new start waits
// that long for it, with margin for a loaded machine, and then gives up.
inline constexpr milliseconds kWaitForAnEndingCopy{10000};
static_assert(kWaitForAnEndingCopy >= kHostWatch + kClosingWinLirc + milliseconds{2000},
              "a new start must outwait a copy that sees its host gone only at its next tick, then closes WinLIRC");
// While a module start waits behind the settings window, it looks this
// often whether its host's window is still there.
inline constexpr milliseconds kWaitingModuleLooksAtItsHost{1000};

// A user's second start asks the running module how it stands, and waits
// this long at most for each answer: a module whose thread is busy must
// not hang the box.
inline constexpr milliseconds kAskTheModule{1000};

}  // namespace tastwerk::timing
