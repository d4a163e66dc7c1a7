// Any values of the functions and the path saved through the settings'
// layout come back in their places as far as an INI file can hold them,
// saved once into a new file and once more over it; any "AppCommPort" text gives a handle without harm.
//
// The store here follows the rules that ProfileIniStore meets in the system's
// profile functions, so that what passes here also passes there: sections and
// keys are found whatever their letter case; the file is text in the ANSI code
// page, read line by line, with blanks around names and values dropped and
// a value's enclosing quotes taken off; a read gives at most 1023 bytes. The
// profile functions themselves are tested under Wine.
#include "config/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ProfileIniStore reads each value into 1024 bytes, its end included.
constexpr std::size_t kLongestValue = 1023;

bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1A || c == 0x85 || c == 0xA0; }

std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Our section and key names are Latin letters, for which this is the
// system's case folding.
wchar_t FoldCase(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + (L'a' - L'A'));
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 0x20);
  return c;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// A value in quotes comes back without them.
bool IsQuoted(std::wstring_view value) {
  return value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front();
}

// What reaches the profile functions of a wide text: its characters up to the
// first NUL, in code page 1252, which has no U+0080..U+009F (the fuzzer's
// characters go up to U+00FE).
std::wstring ThroughAnsi(std::wstring_view text) {
  std::wstring bytes(text.substr(0, text.find(L'\0')));
  for (wchar_t& c : bytes) {
    if ((c >= 0x80 && c <= 0x9F) || c > 0xFF) c = L'?';
  }
  return bytes;
}

struct Entry {
  std::wstring name;
  std::optional<std::wstring> value;  // none for a line without "="
};
struct Section {
  std::wstring name;  // empty for the lines before the first section
  std::vector<Entry> entries;
};

// The lines of a file as the profile functions see them.
std::vector<Section> Parse(std::wstring_view text) {
  std::vector<Section> sections(1);
  while (!text.empty()) {
    const std::size_t end = text.find(L'\n');
    const std::wstring_view line = TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    const std::size_t close = line.rfind(L']');
    if (line.front() == L'[' && close != std::wstring_view::npos) {
      sections.push_back({std::wstring(line.substr(1, close - 1)), {}});
      continue;
    }
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) {
      sections.back().entries.push_back({std::wstring(line), std::nullopt});
    } else {
      sections.back().entries.push_back(
          {std::wstring(TrimBlanks(line.substr(0, equals))), std::wstring(TrimBlanks(line.substr(equals + 1)))});
    }
  }
  return sections;
}

std::wstring Format(const std::vector<Section>& sections) {
  std::wstring text;
  for (const Section& section : sections) {
    if (!section.name.empty()) text += L"\r\n[" + section.name + L"]\r\n";
    for (const Entry& entry : section.entries) {
      text += entry.name;
      if (entry.value) text += L"=" + *entry.value;
      text += L"\r\n";
    }
  }
  return text;
}

// Only the first section of a name counts, and in it the first key of a name.
Section* FindSection(std::vector<Section>& sections, std::wstring_view name) {
  for (Section& section : sections) {
    if (!section.name.empty() && SameName(section.name, name)) return &section;
  }
  return nullptr;
}

Entry* FindEntry(Section& section, std::wstring_view name) {
  for (Entry& entry : section.entries) {
    if (SameName(entry.name, name)) return &entry;
  }
  return nullptr;
}

class ProfileFiles final : public tastwerk::IniStore {
 public:
  std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) override {
    Section* found = FindSection(files_[file], ThroughAnsi(section));
    const std::wstring name = ThroughAnsi(key);
    Entry* entry = found && !name.empty() ? FindEntry(*found, name) : nullptr;
    if (!entry || !entry->value) return {};
    std::wstring_view value = *entry->value;
    if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
    return std::wstring(value.substr(0, kLongestValue));
  }

  bool Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
             const std::wstring& value) override {
    std::vector<Section>& sections = files_[file];
    const std::wstring sectionName = ThroughAnsi(section);
    Section* found = FindSection(sections, sectionName);
    if (!found) found = &sections.emplace_back(Section{sectionName, {}});
    const std::wstring name = ThroughAnsi(key);
    Entry* entry = FindEntry(*found, name);
    if (!entry) entry = &found->entries.emplace_back(Entry{name, std::nullopt});
    // What the next call finds is what the file's line says: the value
    // without blanks around it, and a line break in it begins lines of
    // their own.
    const std::wstring text = ThroughAnsi(value);
    entry->value = std::wstring(TrimBlanks(text));
    if (text.find(L'\n') != std::wstring::npos) sections = Parse(Format(sections));
    return true;
  }

  std::size_t KeyCount(const std::wstring& file) {
    std::size_t keys = 0;
    for (const Section& section : files_[file]) keys += section.entries.size();
    return keys;
  }

 private:
  std::map<std::wstring, std::vector<Section>> files_;  // each as read from its text
};

// Whether an INI file gives `value` back unchanged: one line of printable
// text in the code page, without blanks or quotes around it, short enough.
bool IniHoldsUnchanged(std::wstring_view value) {
  if (value.size() > kLongestValue) return false;
  for (wchar_t c : value) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c > 0xFF) return false;
  }
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) return false;
  return !IsQuoted(value);
}

bool HasLineBreak(std::wstring_view value) { return value.find(L'\n') != std::wstring_view::npos; }

// Saves `keys` and `path`, reads them back and checks every value the file
// can hold; a value it cannot hold may come back otherwise, but it must not
// move another one.
void SaveAndReadBack(ProfileFiles& ini, const tastwerk::KeyMap& keys, const std::wstring& path) {
  using namespace tastwerk;
  if (!WriteSettings(ini, L"s.ini", {.winLircPath = path, .keyMap = keys})) std::abort();
  const Settings settings = ReadSettings(ini, L"s.ini");
  const KeyMap& read = settings.keyMap;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (IniHoldsUnchanged(keys[i]) && read[i] != keys[i]) std::abort();
  }
  if (IniHoldsUnchanged(path) && settings.winLircPath != path) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tastwerk;
  // Values are separated by 0xFF; missing ones stay empty.
  std::wstring values[kFunctionCount + 2];
  std::size_t index = 0;
  for (std::size_t i = 0; i < size && index < std::size(values); ++i) {
    if (data[i] == 0xFF) {
      ++index;
    } else {
      values[index].push_back(static_cast<wchar_t>(data[i]));
    }
  }
  KeyMap keys;
  bool lineBreaks = HasLineBreak(values[kFunctionCount]);
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    keys[i] = values[i];
    lineBreaks = lineBreaks || HasLineBreak(keys[i]);
  }

  ProfileFiles ini;
  SaveAndReadBack(ini, keys, values[kFunctionCount]);
  // Saving writes a button for each function and the path and nothing else; a value with
  // a line break makes lines of its own, as it would in the real file.
  if (!lineBreaks && ini.KeyCount(L"s.ini") != kFunctionCount + 1) std::abort();
  // Saving again over the file replaces every value, in every place.
  KeyMap moved;
  for (std::size_t i = 0; i < kFunctionCount; ++i) moved[i] = keys[(i + 1) % kFunctionCount];
  SaveAndReadBack(ini, moved, keys[0]);
  if (!lineBreaks && ini.KeyCount(L"s.ini") != kFunctionCount + 1) std::abort();

  ini.Write(L"m.ini", kHostSection, kHostHandleKey, values[kFunctionCount + 1]);
  (void)ReadHostWindow(ini, L"m.ini");
  return 0;
}
