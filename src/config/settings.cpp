#include "config/settings.h"

#include "config/host_handle.h"

#include <limits>

namespace tastwerk {

Settings ReadSettings(IniStore& ini, const std::wstring& settingsFile) {
  Settings settings;
  settings.log = ini.Read(settingsFile, kDiagnosisSection, kLogKey) == L"1";
  settings.winLircPath = ini.Read(settingsFile, kProgramSection, kWinLircKey);
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    settings.keyMap[i] = ini.Read(settingsFile, kButtonsSection, std::wstring(kFunctions[i].iniKey));
  }
  return settings;
}

bool WriteSettings(IniStore& ini, const std::wstring& settingsFile, const Settings& settings) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (!ini.Write(settingsFile, kButtonsSection, std::wstring(kFunctions[i].iniKey), settings.keyMap[i])) {
      return false;
    }
  }
  return ini.Write(settingsFile, kProgramSection, kWinLircKey, settings.winLircPath);
}

std::optional<int> ParseWholeNumber(std::wstring_view text) {
  const bool negative = !text.empty() && text.front() == L'-';
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Counted towards the negative end, which reaches one further.
  constexpr long long kLeast = std::numeric_limits<int>::min();
  long long value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 - (c - L'0');
    if (value < kLeast) return std::nullopt;
  }
  if (!negative) {
    if (-value > std::numeric_limits<int>::max()) return std::nullopt;
    value = -value;
  }
  return static_cast<int>(value);
}

int ReadWholeNumber(IniStore& ini, const std::wstring& file, const WholeNumberKey& key) {
  const std::optional<int> value = ParseWholeNumber(ini.Read(file, key.section, key.key));
  return value && *value >= key.least && *value <= key.most ? *value : key.fallback;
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
