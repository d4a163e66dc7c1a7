// A moment as the user's clock shows it.
#pragma once

#include <chrono>
#include <string>

namespace tastwerk {

// "21:04:13", in the user's time zone; "?" where the system cannot say.
std::wstring LocalTimeOfDay(std::chrono::system_clock::time_point at);

}  // namespace tastwerk
