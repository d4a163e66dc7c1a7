// Telling a button event apart from anything else WinLIRC or lircd may send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tastwerk {

struct RemoteEvent {
  std::wstring buttonName;
  std::uint64_t repeatCount = 0;
};

// An event line is "<code> <repeat> <button> <remote>": at least four fields
// split at single spaces, the code made of hexadecimal digits and a button
// name that is not empty. Anything else (lircd's BEGIN/SIGHUP/END block,
// WinLIRC's "Sorry the server is full.", stray text) is no event: treating
// its empty name as a button would send a command nobody pressed.
std::optional<RemoteEvent> ParseEventLine(std::wstring_view line);

}  // namespace tastwerk
