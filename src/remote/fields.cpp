#include "remote/fields.h"

#include <limits>

namespace tastwerk {

std::wstring GetField(std::wstring_view text, int fieldNumber, std::wstring_view delimiter) {
  if (fieldNumber < 1 || delimiter.empty() || text.find(delimiter) == std::wstring_view::npos) {
    return {};
  }
  std::size_t start = 0;
  for (int field = 1;; ++field) {
    const std::size_t end = text.find(delimiter, start);
    if (field == fieldNumber) {
      return std::wstring(text.substr(start, end == std::wstring_view::npos ? end : end - start));
    }
    if (end == std::wstring_view::npos) return {};
    start = end + delimiter.size();
  }
}

bool IsHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

std::uint64_t ReadRepeatCount(std::wstring_view field) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t count = 0;
  for (wchar_t c : field) {
    if (!IsHexDigit(c)) break;
    const std::uint64_t digit = c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10;
    count = count > (kMax - digit) / 16 ? kMax : count * 16 + digit;
  }
  return count;
}

}  // namespace tastwerk
