#include "remote/event_line.h"

#include "remote/fields.h"

#include <algorithm>

namespace tastwerk {

std::optional<RemoteEvent> ParseEventLine(std::wstring_view line) {
  constexpr std::wstring_view kSpace = L" ";
  if (std::count(line.begin(), line.end(), L' ') < 3) return std::nullopt;

  const std::wstring code = GetField(line, 1, kSpace);
  if (code.empty() || !std::all_of(code.begin(), code.end(), IsHexDigit)) return std::nullopt;

  RemoteEvent event{GetField(line, 3, kSpace), ReadRepeatCount(GetField(line, 2, kSpace))};
  if (event.buttonName.empty()) return std::nullopt;
  return event;
}

}  // namespace tastwerk
