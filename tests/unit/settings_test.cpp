#include "config/settings.h"

#include "config/paths.h"

#include <gtest/gtest.h>

#include <map>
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
  ASSERT_TRUE(WriteSettings(ini, L"s.ini", keys, L"C:\\WinLIRC\\winlirc.exe"));
  ASSERT_EQ(ini.writeOrder.size(), kFunctionCount + 1);
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    EXPECT_EQ(ini.writeOrder[i], L"Tasten/" + std::wstring(kFunctions[i].iniKey));
  }
  EXPECT_EQ(ini.writeOrder.back(), L"Programm/WinLIRC");
  EXPECT_EQ(ReadKeyMap(ini, L"s.ini"), keys);
  EXPECT_EQ(ReadWinLircPath(ini, L"s.ini"), L"C:\\WinLIRC\\winlirc.exe");
}

TEST(Settings, AFailedWriteIsReportedAndStopsTheSave) {
  FakeIni ini;
  ini.failAtWrite = 3;
  EXPECT_FALSE(WriteSettings(ini, L"s.ini", KeyMap{}, L"x"));
  EXPECT_EQ(ini.writeOrder.size(), 3u);
}

TEST(Settings, HostWindowComesFromAppCommPortAndIsZeroWhenMissing) {
  FakeIni ini;
  EXPECT_EQ(ReadHostWindow(ini, L"m.ini"), 0);
  ini.values[{L"m.ini", L"Einstellungen", L"AppCommPort"}] = L"1312";
  EXPECT_EQ(ReadHostWindow(ini, L"m.ini"), 1312);
}

}  // namespace
}  // namespace tastwerk
