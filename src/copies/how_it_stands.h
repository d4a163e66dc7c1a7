// The module's answer to a user's second start: WinLIRC's state as the
// status line says it, and the last button, what it did and when.
#pragma once

#include "remote/host_command.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tastwerk {

// "21:04:13" for a moment, in the user's time zone.
using TimeOfDay = std::function<std::wstring(std::chrono::system_clock::time_point)>;

std::wstring HowItStands(std::wstring_view status, const LastPress& last, const TimeOfDay& timeOfDay);

}  // namespace tastwerk
