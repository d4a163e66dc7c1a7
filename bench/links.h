// The programs that carry presses from the server to the host: Tastwerk,
// the bare programs beside it, and the steps between them. Portable, no
// Windows header.
#pragma once

#include <cstddef>
#include <iterator>

namespace bench {

// Each bare program has its own copy of the file, named for its key, so
// that its Unix process can be told from the others'.
struct Link {
  const char* name;
  const char* key;           // for file names
  const wchar_t* arguments;  // of the bare program; null for Tastwerk
  bool framed;               // writes "<own box>|<command>", as Tastwerk does
  bool logOn = false;        // Tastwerk with its diagnostic log on
};
// One table for the whole program: a link is also known by its place in it.
inline constexpr Link kLinks[] = {
    {"Tastwerk", "tastwerk", nullptr, true},
    {"floor", "floor", L"--check poll --read blocking --writer inline --calls plain", true},
    {"bare relay", "relay", L"--check none --read blocking --writer inline --calls plain", false},
    // The steps from the floor towards Tastwerk's way of working, one at a
    // time: what each adds is where Tastwerk's time goes.
    {"floor, reading on the socket's event", "floor-events", L"--check poll --read events --writer inline --calls plain",
     true},
    {"floor, reading on the socket's event, with Tastwerk's calls", "floor-events-calls",
     L"--check poll --read events --writer inline --calls timeouts", true},
    // A hand-over of each text from a thread with a message loop to a
    // writer thread: the way Tastwerk worked before, for comparison.
    {"floor with a hand-over to a writer thread", "floor-thread",
     L"--check poll --read messages --writer thread --calls plain", true},
    // What the diagnostic log costs: last in every run, so the others take
    // their turns as they did before it was measured.
    {"Tastwerk, log on", "tastwerk-log", nullptr, true, true},
};
inline constexpr std::size_t kLinkCount = std::size(kLinks);
inline constexpr std::size_t kTastwerk = 0, kFloor = 1, kRelay = 2, kFloorEvents = 3, kFloorEventsCalls = 4,
                             kFloorThread = 5, kTastwerkLog = 6;
// The burst leaves the log's variant out: the links before it.
static_assert(kTastwerkLog == kLinkCount - 1);
// From the floor to Tastwerk, and what each step adds.
inline constexpr std::size_t kSteps[] = {kFloor, kFloorEvents, kFloorEventsCalls, kTastwerk};
inline constexpr const char* kStepParts[] = {
    "",
    "reading on a wait for the socket's event object beside a wake-up event, as Tastwerk's host thread waits",
    "the check with Tastwerk's flags and timeout (SendMessageTimeout, SMTO_ABORTIFHUNG)",
    "Tastwerk's own work (framing, parsing, key map, conversions, its queue and locks)",
};
static_assert(std::size(kStepParts) == std::size(kSteps));

}  // namespace bench
