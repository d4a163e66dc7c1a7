#include "util/system_error_text_win.h"

#include "texts/german.h"
#include "util/unique_handle_win.h"

#include <utility>

namespace tastwerk {
namespace {

// The system's text alone, without its closing line break, or nothing.
std::wstring SystemWords(DWORD error) {
  wchar_t* text = nullptr;
  // Inserts are left as they stand: a text may ask for more of them, of
  // other kinds, than any caller here could know to pass.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const UniqueLocal<wchar_t*> owned(text);
  std::wstring words = length ? std::wstring(text, length) : std::wstring();
  // The system's texts end in a full stop and a line break, which would
  // stand before the number that follows them.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' ||
                            words.back() == L'.')) {
    words.pop_back();
  }
  return words;
}

std::wstring WithNumber(std::wstring words, DWORD error) {
  const std::wstring code = german::ErrorNumber(error);
  return words.empty() ? code : words + L" (" + code + L")";
}

}  // namespace

std::wstring SystemErrorText(DWORD error) { return WithNumber(SystemWords(error), error); }

std::wstring SystemErrorText(DWORD error, std::wstring_view subject) {
  std::wstring words = SystemWords(error);
  const std::wstring_view placeholder = L"%1";
  for (std::size_t at = words.find(placeholder); at != std::wstring::npos;
       at = words.find(placeholder, at + subject.size())) {
    words.replace(at, placeholder.size(), subject);
  }
  return WithNumber(std::move(words), error);
}

}  // namespace tastwerk
