#include "winlirc/file_name.h"

#include <algorithm>

namespace tastwerk {
namespace {

// File names compare without regard to case. ASCII and the Latin-1 letters
// (the ones the ANSI code pages of western systems carry) are folded here;
// that covers every name an executable of WinLIRC's kind is given.
wchar_t FoldCase(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + (L'a' - L'A'));
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 0x20);
  return c;
}

}  // namespace

std::wstring GetFileName(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring GetFolder(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash));
}

std::wstring GetStartFolder(std::wstring_view path) {
  std::wstring folder = GetFolder(path);
  const bool isRoot = folder.ends_with(L':') || (folder.empty() && path.starts_with(L'\\'));
  if (isRoot) folder.push_back(L'\\');
  return folder;
}

bool ProcessNameMatches(std::wstring_view exeName, std::wstring_view searched) {
  if (searched.empty()) return false;
  const std::wstring name = GetFileName(exeName);
  return std::equal(name.begin(), name.end(), searched.begin(), searched.end(),
                    [](wchar_t a, wchar_t b) { return FoldCase(a) == FoldCase(b); });
}

}  // namespace tastwerk
