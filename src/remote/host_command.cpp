#include "remote/host_command.h"

namespace tastwerk {
namespace {

// A button name that reads as a number from 0 to 9 enters that digit.
bool NamesADigit(std::wstring_view buttonName, const NumberFormat& numbers) {
  const std::optional<double> value = ReadLocaleNumber(buttonName, numbers);
  return value && !(*value < 0) && !(*value > 9);
}

bool IsDigitPress(std::wstring_view buttonName, std::uint64_t repeatCount, const NumberFormat& numbers) {
  return repeatCount == 0 && NamesADigit(buttonName, numbers);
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

SentNothing WhySentNothing(std::wstring_view buttonName, std::uint64_t repeatCount, const KeyMap& keyMap,
                           const NumberFormat& numbers) {
  if (repeatCount != 0 && NamesADigit(buttonName, numbers)) return SentNothing::kRepeatOfFirstPressOnly;
  for (const std::wstring& assigned : keyMap) {
    if (assigned == buttonName) return SentNothing::kRepeatOfFirstPressOnly;
  }
  return SentNothing::kButtonUnassigned;
}

}  // namespace tastwerk
