// What the two INI files hold for us: our settings file (the WinLIRC path
// and a button name per function) and the host's window handle.
#pragma once

#include "remote/functions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tastwerk {

// INI access as the settings need it; the platform's profile functions
// stand behind it. Every missing file, section or key reads as empty.
class IniStore {
 public:
  virtual ~IniStore() = default;
  virtual std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) = 0;
  // False when the value could not be stored.
  virtual bool Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) = 0;
};

inline constexpr wchar_t kButtonsSection[] = L"Tasten";
inline constexpr wchar_t kProgramSection[] = L"Programm";
inline constexpr wchar_t kWinLircKey[] = L"WinLIRC";
inline constexpr wchar_t kDiagnosisSection[] = L"Diagnose";
inline constexpr wchar_t kLogKey[] = L"Protokoll";
inline constexpr wchar_t kHostSection[] = L"Einstellungen";
inline constexpr wchar_t kHostHandleKey[] = L"AppCommPort";

std::wstring ReadWinLircPath(IniStore& ini, const std::wstring& settingsFile);
KeyMap ReadKeyMap(IniStore& ini, const std::wstring& settingsFile);

// Whether the user asked for the diagnostic log: "Protokoll=1" in section
// "Diagnose", set with a text editor. Anything else leaves it off.
bool ReadLogSwitch(IniStore& ini, const std::wstring& settingsFile);

// Writes the button names in table order, then the WinLIRC path, and
// touches no other section or key. False as soon as one value fails.
bool WriteSettings(IniStore& ini, const std::wstring& settingsFile, const KeyMap& keyMap,
                   const std::wstring& winLircPath);

// The host's command window; 0 (no window) when the file says nothing usable.
std::int32_t ReadHostWindow(IniStore& ini, const std::wstring& hostFile);

// The longest value the settings file gives back, in bytes of the ANSI code
// page: a read fills 1024 bytes, its end included.
inline constexpr std::size_t kLongestValue = 1023;

// What writing a value into the settings file and reading it back would
// make of it. A button name that comes back otherwise is not the name
// WinLIRC sends, so it must not be assigned: the module would wait for it in
// vain.
enum class ValueChange {
  kNone,
  kCodePage,      // a character the ANSI code page lacks
  kNul,           // the file ends the value there
  kLineBreak,     // the rest becomes a line of its own
  kLength,        // more than kLongestValue bytes come back cut
  kBlanksAround,  // blanks at either end are dropped on reading
  kQuotes,        // one pair of quotes enclosing it is dropped on reading
};

// The rules of the profile functions for a value that the code page holds;
// `ansiBytes` is its length in that code page. The code page itself is the
// platform's to judge.
ValueChange WhatTheSettingsFileChanges(std::wstring_view value, std::size_t ansiBytes);

}  // namespace tastwerk
