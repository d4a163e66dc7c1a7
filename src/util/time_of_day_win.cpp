#include "util/time_of_day_win.h"

#include "util/windows_win.h"

#include <cstdint>
#include <cwchar>

namespace tastwerk {

std::wstring LocalTimeOfDay(std::chrono::system_clock::time_point at) {
  // The system clock counts from 1970, FILETIME in 100 ns from 1601.
  constexpr std::uint64_t k1601To1970 = 116444736000000000ULL;
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
      at.time_since_epoch());
  const std::uint64_t since1601 = k1601To1970 + static_cast<std::uint64_t>(ticks.count());
  const FILETIME utc{static_cast<DWORD>(since1601), static_cast<DWORD>(since1601 >> 32)};
  FILETIME local{};
  SYSTEMTIME time{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &time)) return L"?";
  wchar_t text[16];
  ::swprintf(text, 16, L"%02u:%02u:%02u", time.wHour, time.wMinute, time.wSecond);
  return text;
}

}  // namespace tastwerk
