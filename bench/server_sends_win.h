// What the WinLIRC-protocol server's stamps file says of its sends, on the
// one clock all the processes share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The server's sends: when each began, and how many bytes it carried.
std::vector<std::pair<std::int64_t, std::size_t>> ReadSends(const std::wstring& path);

// The send times the server wrote, one per send().
std::vector<std::int64_t> ReadSendStamps(const std::wstring& path);

}  // namespace bench
