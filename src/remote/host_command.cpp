#include "remote/host_command.h"

namespace tastwerk {
namespace {

bool IsDigitPress(std::wstring_view buttonName, std::uint64_t repeatCount, const NumberFormat& numbers) {
  const std::optional<double> value = ReadLocaleNumber(buttonName, numbers);
  return value && repeatCount == 0 && !(*value < 0) && !(*value > 9);
}

}  // namespace

std::wstring GetHostCommand(std::wstring_view buttonName, std::uint64_t repeatCount,
                            const KeyMap& keyMap, const NumberFormat& numbers) {
  if (IsDigitPress(buttonName, repeatCount, numbers)) {
    return std::wstring(kNumberCommandPrefix) + std::wstring(buttonName);
  }
  for (std::size_t index : kMatchOrder) {
    if (keyMap[index] != buttonName) continue;
    const RemoteFunction& function = kFunctions[index];
    if (function.repeat == RepeatRule::kEveryEvent || repeatCount == 0) {
      return std::wstring(function.command);
    }
    return {};
  }
  return {};
}

}  // namespace tastwerk
