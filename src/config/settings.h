// What the two INI files hold for us: our settings file, read once into one
// value, and the host's window handle.
#pragma once

#include "remote/functions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Everything the settings file holds for us. It is read once, at start-up,
// and handed on whole; a setting is its field here, its line in
// ReadSettings, and its use.
// Every field has an initializer, so that a value may name only the fields
// it sets ({.winLircPath = ...}).
struct Settings {
  std::wstring winLircPath{};  // "WinLIRC" in section "Programm"
  KeyMap keyMap{};             // section "Tasten", a key per function
  // Whether the user asked for the diagnostic log: "Protokoll=1" in section
  // "Diagnose", set with a text editor. Anything else leaves it off.
  bool log = false;
};

Settings ReadSettings(IniStore& ini, const std::wstring& settingsFile);

// Writes what the settings window edits: the button names in table order,
// then the WinLIRC path. It touches no other section or key, so what the
// user set with a text editor stays as it was. False as soon as one value
// fails.
bool WriteSettings(IniStore& ini, const std::wstring& settingsFile, const Settings& settings);

// A setting that is a whole number: where it stands, the values it may
// take, and what counts when the file holds none of them.
struct WholeNumberKey {
  const wchar_t* section;
  const wchar_t* key;
  int least;
  int most;
  int fallback;
};
// Decimal digits with an optional sign, and nothing else: the profile
// functions have already dropped blanks around it. None for anything else,
// or for a number beyond `int`.
std::optional<int> ParseWholeNumber(std::wstring_view text);
// The setting's value, or its fallback where the file holds no whole number
// within its range.
int ReadWholeNumber(IniStore& ini, const std::wstring& file, const WholeNumberKey& key);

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
