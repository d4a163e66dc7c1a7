// The system's news of WinLIRC's connection as the tests tell it to the
// flow: the usual four, a failed connect with the reason Windows gives when
// nothing listens on the port.
#pragma once

#include "winlirc/connection.h"

#include <cstdint>

namespace tastwerk {

inline constexpr std::uint32_t kConnectionRefused = 10061;  // WSAECONNREFUSED

struct News {
  static constexpr ConnectionNews kConnected{ConnectionEvent::kConnect, 0};
  static constexpr ConnectionNews kConnectFailed{ConnectionEvent::kConnect, kConnectionRefused};
  static constexpr ConnectionNews kData{ConnectionEvent::kData, 0};
  static constexpr ConnectionNews kClosed{ConnectionEvent::kClose, 0};
};

}  // namespace tastwerk
