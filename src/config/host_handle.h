// The host's window handle, as the host writes it into Module.ini.
#pragma once

#include <cstdint>
#include <string_view>

namespace tastwerk {

// Reads a number from the start of `text` the way the host's own runtime
// reads one: blanks, tabs and line feeds are skipped wherever they stand; an
// optional sign, digits, a fraction after "." and an exponent after "E" are
// taken, or hexadecimal digits after "&H" and octal after "&O"; reading stops
// at the first character that cannot continue the number. The value is
// rounded to the nearest integer, a half to the even one. A text without a
// number, or a number outside the signed 32-bit range, gives 0: no window.
std::int32_t ReadHostHandle(std::wstring_view text);

}  // namespace tastwerk
