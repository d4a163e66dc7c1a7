// The host's window handle read from any text: never a crash, always the
// value a slow, plainly written reading of the same text gives.
#include "config/host_handle.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

// Read the slow way: take out the skipped characters, match the number with
// a regular expression, convert with strtod, round half to even.
std::int32_t SlowReading(const std::wstring& text) {
  std::string compact;
  for (wchar_t c : text) {
    if (c == L' ' || c == L'\t' || c == L'\n') continue;
    compact.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
  }
  std::smatch match;
  static const std::regex hex("^&[Hh]([0-9A-Fa-f]*)");
  static const std::regex oct("^&[Oo]([0-7]*)");
  static const std::regex decimal("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?");
  for (const auto& [pattern, radix] : {std::pair{&hex, 16}, std::pair{&oct, 8}}) {
    if (std::regex_search(compact, match, *pattern)) {
      long double value = 0;
      for (char c : match[1].str()) {
        value = value * radix + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        if (value > INT32_MAX) return 0;
      }
      return static_cast<std::int32_t>(value);
    }
  }
  if (!std::regex_search(compact, match, decimal)) return 0;
  const double value = std::strtod(match[0].str().c_str(), nullptr);
  const double rounded = std::nearbyint(value);
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) return 0;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Texts arrive from the INI file as code-page bytes; widen them as such.
  std::wstring text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  for (wchar_t& c : text) c = static_cast<unsigned char>(c);
  if (tastwerk::ReadHostHandle(text) != SlowReading(text)) std::abort();
  return 0;
}
