#include "config/host_handle.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tastwerk {
namespace {

bool IsSkipped(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; }

// The text with every skipped character taken out, as far as it matters.
std::string Compact(std::wstring_view text) {
  std::string compact;
  for (wchar_t c : text) {
    if (IsSkipped(c)) continue;
    if (c > 0x7F) break;  // no number goes on past a non-ASCII character
    compact.push_back(static_cast<char>(c));
  }
  return compact;
}

std::int32_t InRangeOrZero(double value) {
  if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())) {
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadRadixNumber(std::string_view digits, int radix) {
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= radix) break;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::size_t CountDigits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - from;
}

}  // namespace

std::int32_t ReadHostHandle(std::wstring_view text) {
  const std::string s = Compact(text);
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) return ReadRadixNumber(s.substr(2), 16);
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'O' || s[1] == 'o')) return ReadRadixNumber(s.substr(2), 8);

  // The longest prefix that is a decimal number: [sign] digits [. digits]
  // [E [sign] digits], with at least one digit before the exponent.
  std::size_t end = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  const std::size_t integerDigits = CountDigits(s, end);
  end += integerDigits;
  std::size_t fractionDigits = 0;
  if (end < s.size() && s[end] == '.') {
    fractionDigits = CountDigits(s, end + 1);
    end += 1 + fractionDigits;
  }
  if (integerDigits + fractionDigits == 0) return 0;
  if (end < s.size() && (s[end] == 'E' || s[end] == 'e')) {
    std::size_t exponent = end + 1;
    if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
    const std::size_t exponentDigits = CountDigits(s, exponent);
    if (exponentDigits > 0) end = exponent + exponentDigits;
  }

  // from_chars takes no leading "+".
  const std::size_t start = s[0] == '+' ? 1 : 0;
  double value = 0;
  const auto [stop, error] = std::from_chars(s.data() + start, s.data() + end, value);
  if (error == std::errc::result_out_of_range) {
    return 0;  // beyond a double: certainly beyond 32 bits, or indistinguishable from 0
  }
  if (error != std::errc() || stop != s.data() + end) return 0;
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return InRangeOrZero(std::nearbyint(value));
}

}  // namespace tastwerk
