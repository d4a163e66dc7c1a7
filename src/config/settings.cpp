#include "config/settings.h"

#include "config/host_handle.h"

namespace tastwerk {

std::wstring ReadWinLircPath(IniStore& ini, const std::wstring& settingsFile) {
  return ini.Read(settingsFile, kProgramSection, kWinLircKey);
}

KeyMap ReadKeyMap(IniStore& ini, const std::wstring& settingsFile) {
  KeyMap keyMap;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    keyMap[i] = ini.Read(settingsFile, kButtonsSection, std::wstring(kFunctions[i].iniKey));
  }
  return keyMap;
}

bool ReadLogSwitch(IniStore& ini, const std::wstring& settingsFile) {
  return ini.Read(settingsFile, kDiagnosisSection, kLogKey) == L"1";
}

bool WriteSettings(IniStore& ini, const std::wstring& settingsFile, const KeyMap& keyMap,
                   const std::wstring& winLircPath) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (!ini.Write(settingsFile, kButtonsSection, std::wstring(kFunctions[i].iniKey), keyMap[i])) return false;
  }
  return ini.Write(settingsFile, kProgramSection, kWinLircKey, winLircPath);
}

std::int32_t ReadHostWindow(IniStore& ini, const std::wstring& hostFile) {
  return ReadHostHandle(ini.Read(hostFile, kHostSection, kHostHandleKey));
}

namespace {

// What the profile functions may drop around a value: Windows documents
// none of it, and Wine takes ASCII's white space and the old end-of-file
// mark, so we count every white space character of Unicode.
bool IsBlank(wchar_t c) {
  return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1A || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

}  // namespace

ValueChange WhatTheSettingsFileChanges(std::wstring_view value, std::size_t ansiBytes) {
  if (value.find(L'\0') != std::wstring_view::npos) return ValueChange::kNul;
  if (value.find_first_of(L"\r\n") != std::wstring_view::npos) return ValueChange::kLineBreak;
  if (ansiBytes > kLongestValue) return ValueChange::kLength;
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) return ValueChange::kBlanksAround;
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) return ValueChange::kQuotes;
  return ValueChange::kNone;
}

}  // namespace tastwerk
