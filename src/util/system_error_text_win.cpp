#include "util/system_error_text_win.h"

namespace tastwerk {

std::wstring SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length ? std::wstring(text, length) : std::wstring();
  ::LocalFree(text);
  // The system's texts end in a line break, which would stand before the
  // number in the message.
  while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' ')) {
    reason.pop_back();
  }
  const std::wstring code = L"Fehler " + std::to_wstring(error);
  return reason.empty() ? code : reason + L" (" + code + L")";
}

}  // namespace tastwerk
