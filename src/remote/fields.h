// Taking a WinLIRC event line apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tastwerk {

// Field `fieldNumber` (counted from 1) of `text` split at every `delimiter`.
// Empty when the delimiter does not occur at all (even for field 1), when the
// field number is below 1 or beyond the last field. Nothing is trimmed.
std::wstring GetField(std::wstring_view text, int fieldNumber, std::wstring_view delimiter);

// The repeat count of an event: the leading hexadecimal digits of the field.
// A field that does not begin with one counts as 0. Callers only ask whether
// it is 0, so a count too long for 64 bits saturates instead of wrapping to 0.
std::uint64_t ReadRepeatCount(std::wstring_view field);

bool IsHexDigit(wchar_t c);

}  // namespace tastwerk
