#include "util/log.h"

namespace tastwerk {

namespace {

void AppendEscaped(std::wstring& text, unsigned byte) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  text += L"\\x";
  text.push_back(kHex[(byte >> 4) & 0x0F]);
  text.push_back(kHex[byte & 0x0F]);
}

}  // namespace

std::wstring EscapedBytes(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text.push_back(static_cast<wchar_t>(byte));
    } else {
      AppendEscaped(text, byte);
    }
  }
  return text;
}

std::wstring EscapedText(std::wstring_view text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (const wchar_t c : text) {
    if (c < 0x20 || c == 0x7F || c == L'\\') {
      AppendEscaped(escaped, static_cast<unsigned>(c));
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace tastwerk
