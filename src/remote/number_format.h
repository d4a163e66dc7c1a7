// Whether a button name is a number, read the way the user's locale writes
// numbers: "1,5" is one and a half on a German system and fifteen on an
// English one. Only the digit rule asks, and it only needs the value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tastwerk {

struct NumberFormat {
  std::wstring decimalSeparator;
  std::wstring thousandsSeparator;
  std::wstring negativeSign;
  std::wstring positiveSign;
};

// The value of `text` when the whole text is one number: an optional sign,
// digits that may be grouped by the thousands separator, an optional
// fraction after the decimal separator, and an optional exponent (e or E,
// optional sign, digits). Nothing else may stand before, between or after.
// A number too large or too small for a double is not taken as a number.
std::optional<double> ReadLocaleNumber(std::wstring_view text, const NumberFormat& format);

// How the current user's locale writes numbers. Windows only
// (number_format_win.cpp).
NumberFormat UserNumberFormat();

}  // namespace tastwerk
