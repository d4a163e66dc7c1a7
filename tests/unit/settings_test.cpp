#include "config/settings.h"

#include "config/paths.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace tastwerk {
namespace {

class FakeIni final : public IniStore {
 public:
  std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::wstring> values;
  std::vector<std::wstring> writeOrder;  // "section/key"
  int failAtWrite = -1;

  std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) override {
    auto found = values.find({file, section, key});
    return found == values.end() ? std::wstring() : found->second;
  }
  bool Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
             const std::wstring& value) override {
    if (static_cast<int>(writeOrder.size()) == failAtWrite) return false;
    writeOrder.push_back(section + L"/" + key);
    values[{file, section, key}] = value;
    return true;
  }
};

TEST(InitPaths, BuildsTheHostFoldersBelowApplicationData) {
  const ModulePaths paths = InitPaths(L"C:\\Users\\Ute\\AppData\\Roaming");
  EXPECT_EQ(paths.moduleDir, L"C:\\Users\\Ute\\AppData\\Roaming\\Klangbolt 6\\Module");
  EXPECT_EQ(paths.SettingsFile(), L"C:\\Users\\Ute\\AppData\\Roaming\\Klangbolt 6\\Module\\Fernbedienung.ini");
  EXPECT_EQ(paths.HostFile(), L"C:\\Users\\Ute\\AppData\\Roaming\\Klangbolt 6\\Module\\Module.ini");
  EXPECT_EQ(InitPaths(L"").SettingsFile(), L"\\Klangbolt 6\\Module\\Fernbedienung.ini");
}

TEST(Settings, SavesEachFunctionsButtonInTableOrderThenThePathAndReadsThemBack) {
  FakeIni ini;
  KeyMap keys;
  keys[12] = L"VOL_UP";
  keys[2] = L"OK";
  ASSERT_TRUE(WriteSettings(ini, L"s.ini", {.winLircPath = L"C:\\WinLIRC\\winlirc.exe", .keyMap = keys}));
  ASSERT_EQ(ini.writeOrder.size(), kFunctionCount + 1);
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    EXPECT_EQ(ini.writeOrder[i], L"Tasten/" + std::wstring(kFunctions[i].iniKey));
  }
  EXPECT_EQ(ini.writeOrder.back(), L"Programm/WinLIRC");
  const Settings read = ReadSettings(ini, L"s.ini");
  EXPECT_EQ(read.keyMap, keys);
  EXPECT_EQ(read.winLircPath, L"C:\\WinLIRC\\winlirc.exe");
}

TEST(Settings, AFailedWriteIsReportedAndStopsTheSave) {
  FakeIni ini;
  ini.failAtWrite = 3;
  EXPECT_FALSE(WriteSettings(ini, L"s.ini", {.winLircPath = L"x"}));
  EXPECT_EQ(ini.writeOrder.size(), 3u);
}

struct WholeNumberCase {
  const wchar_t* text;
  std::optional<int> number;
};

TEST(Settings, AWholeNumberIsDecimalDigitsWithAnOptionalSignAndNothingElse) {
  const WholeNumberCase cases[] = {
      {L"5", 5},
      {L"+5", 5},
      {L"-3", -3},
      {L"0", 0},
      {L"007", 7},
      {L"2147483647", std::numeric_limits<int>::max()},
      {L"-2147483648", std::numeric_limits<int>::min()},
      {L"2147483648", std::nullopt},
      {L"-2147483649", std::nullopt},
      {L"99999999999999999999", std::nullopt},
      {L"", std::nullopt},
      {L"-", std::nullopt},
      {L"+-1", std::nullopt},
      {L"5a", std::nullopt},
      {L"1.5", std::nullopt},
      {L"1e3", std::nullopt},
      {L"&H10", std::nullopt},
      {L"5 ", std::nullopt},
      {L"\uFF15", std::nullopt},  // a full-width digit five
  };
  for (const WholeNumberCase& c : cases) {
    EXPECT_EQ(ParseWholeNumber(c.text), c.number) << std::wstring(c.text);
  }
}

TEST(Settings, AWholeNumberSettingOutsideItsRangeOrMissingReadsAsItsFallback) {
  constexpr WholeNumberKey kKey{L"Abschnitt", L"Zahl", 1, 10, 4};
  const std::pair<const wchar_t*, int> cases[] = {
      {nullptr, 4}, {L"7", 7}, {L"1", 1}, {L"10", 10}, {L"0", 4}, {L"11", 4}, {L"-7", 4}, {L"sieben", 4},
  };
  for (const auto& [text, expected] : cases) {
    FakeIni ini;
    if (text) ini.values[{L"s.ini", L"Abschnitt", L"Zahl"}] = text;
    EXPECT_EQ(ReadWholeNumber(ini, L"s.ini", kKey), expected) << (text ? text : L"(none)");
  }
}

TEST(Settings, HostWindowComesFromAppCommPortAndIsZeroWhenMissing) {
  FakeIni ini;
  EXPECT_EQ(ReadHostWindow(ini, L"m.ini"), 0);
  ini.values[{L"m.ini", L"Einstellungen", L"AppCommPort"}] = L"1312";
  EXPECT_EQ(ReadHostWindow(ini, L"m.ini"), 1312);
}

}  // namespace
}  // namespace tastwerk
