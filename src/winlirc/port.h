// Where WinLIRC takes connections: its server's port on this machine.
#pragma once

#include <cstdint>

namespace tastwerk {

inline constexpr std::uint16_t kWinLircPort = 8765;

}  // namespace tastwerk
