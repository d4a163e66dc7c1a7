#include "remote/number_format.h"

#include <charconv>
#include <string>
#include <system_error>

namespace tastwerk {
namespace {

bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Consumes `token` at the front of `text` when it stands there.
bool Take(std::wstring_view& text, std::wstring_view token) {
  if (token.empty() || text.substr(0, token.size()) != token) return false;
  text.remove_prefix(token.size());
  return true;
}

// Moves the digits at the front of `text` into `out`; a thousands separator
// counts only between two digits. Returns how many digits were taken.
std::size_t TakeDigits(std::wstring_view& text, std::wstring_view thousands, std::string& out) {
  std::size_t taken = 0;
  while (!text.empty()) {
    if (IsDecimalDigit(text.front())) {
      out.push_back(static_cast<char>(text.front()));
      text.remove_prefix(1);
      ++taken;
      continue;
    }
    std::wstring_view rest = text;
    if (taken > 0 && Take(rest, thousands) && !rest.empty() && IsDecimalDigit(rest.front())) {
      text = rest;
      continue;
    }
    break;
  }
  return taken;
}

}  // namespace

std::optional<double> ReadLocaleNumber(std::wstring_view text, const NumberFormat& format) {
  // The number is rewritten in the "C" form that from_chars reads, which does
  // not depend on any process-wide locale setting.
  std::string plain;
  if (Take(text, format.negativeSign)) {
    plain.push_back('-');
  } else {
    Take(text, format.positiveSign);
  }

  std::size_t digits = TakeDigits(text, format.thousandsSeparator, plain);
  if (Take(text, format.decimalSeparator)) {
    plain.push_back('.');
    digits += TakeDigits(text, {}, plain);
  }
  if (digits == 0) return std::nullopt;

  if (!text.empty() && (text.front() == L'e' || text.front() == L'E')) {
    text.remove_prefix(1);
    plain.push_back('e');
    if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
      plain.push_back(static_cast<char>(text.front()));
      text.remove_prefix(1);
    }
    if (TakeDigits(text, {}, plain) == 0) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;

  double value = 0;
  const char* end = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(plain.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace tastwerk
