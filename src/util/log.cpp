#include "util/log.h"

namespace tastwerk {

std::wstring EscapedBytes(std::string_view bytes) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text.push_back(static_cast<wchar_t>(byte));
      continue;
    }
    text += L"\\x";
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

}  // namespace tastwerk
