// Saving the settings into real files: the file is either the old one or the
// whole new one, and a failed save leaves the folder as it was.
#include "config/ini_file_win.h"
#include "config/settings.h"
#include "config/settings_file_win.h"
#include "util/ansi_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include "test_files_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tastwerk {
namespace {

using testing::ContentOf;
using testing::FilesIn;
using testing::TempFolder;
using testing::WriteWholeFile;

class SaveTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  std::wstring file_ = folder_.File(L"Fernbedienung.ini");
  ProfileIniStore ini_;
};

TEST_F(SaveTest, AFirstSaveWritesEveryFunctionAndThePathAndLeavesOnlyTheFile) {
  KeyMap keys;
  keys[0] = L"KEY_POWER";
  keys[12] = L"Lautst\u00e4rke+";
  const SaveResult result = SaveSettingsFile(file_, {.winLircPath = L"C:\\WinLIRC\\winlirc.exe", .keyMap = keys});
  ASSERT_TRUE(result.saved) << result.error;
  const Settings read = ReadSettings(ini_, file_);
  EXPECT_EQ(read.keyMap, keys);
  EXPECT_EQ(read.winLircPath, L"C:\\WinLIRC\\winlirc.exe");
  const std::string content = ContentOf(file_);
  EXPECT_EQ(content.find("[Tasten]\r\nBeenden=KEY_POWER\r\nAlleSpielen=\r\nGew\xe4hlteSpielen=\r\n"), 0u) << content;
  // Every function's key in table order, the last one right before the path.
  std::string keysInOrder = "[Tasten]\r\n";
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    keysInOrder += ToAnsi(kFunctions[i].iniKey) + "=" + ToAnsi(keys[i]) + "\r\n";
  }
  EXPECT_EQ(content, keysInOrder + "[Programm]\r\nWinLIRC=C:\\WinLIRC\\winlirc.exe\r\n");
  EXPECT_EQ(FilesIn(folder_.path()), std::set<std::wstring>{L"Fernbedienung.ini"});
}

TEST_F(SaveTest, SavingAgainReplacesTheValuesAndKeepsEverythingElse) {
  WriteWholeFile(file_, "; von Hand\r\n[Anderes]\r\nx=1\r\n[Tasten]\r\nBeenden=OLD\r\nExtra=bleibt\r\n"
                   "[Programm]\r\nWinLIRC=alt.exe\r\n[Diagnose]\r\nProtokoll=1\r\n");
  KeyMap keys;
  keys[0] = L"POWER";
  const Settings settings{.winLircPath = L"neu.exe", .keyMap = keys};
  ASSERT_TRUE(SaveSettingsFile(file_, settings).saved);
  ASSERT_TRUE(SaveSettingsFile(file_, settings).saved);
  EXPECT_EQ(ini_.Read(file_, L"Anderes", L"x"), L"1");
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"Extra"), L"bleibt");
  const Settings read = ReadSettings(ini_, file_);
  EXPECT_TRUE(read.log) << "the log stays on";
  EXPECT_EQ(read.keyMap, keys);
  EXPECT_EQ(read.winLircPath, L"neu.exe");
  const std::string content = ContentOf(file_);
  EXPECT_EQ(content.find("; von Hand\r\n[Anderes]\r\nx=1\r\n[Tasten]\r\nBeenden=POWER\r\nExtra=bleibt\r\n"), 0u)
      << content;
  EXPECT_EQ(content.find("OLD"), std::string::npos);
  EXPECT_EQ(FilesIn(folder_.path()), std::set<std::wstring>{L"Fernbedienung.ini"});
}

// Each way a save can fail: it says so with the system's reason, and the
// folder holds exactly what it held before, the old file unchanged.
struct FailureCase {
  const char* behaviour;
  // Prepares the folder; returns the settings file to save into.
  std::function<std::wstring(const TempFolder&, std::optional<UniqueFileHandle>& held)> arrange;
};

TEST(SaveFailure, AFailedSaveSaysWhyAndLeavesTheFolderAsItWas) {
  const FailureCase cases[] = {
      {"the folder does not exist",
       [](const TempFolder& folder, auto&) { return folder.File(L"fehlt\\Fernbedienung.ini"); }},
      {"the settings file's name is taken by a folder",
       [](const TempFolder& folder, auto&) {
         ::CreateDirectoryW(folder.File(L"Fernbedienung.ini").c_str(), nullptr);
         return folder.File(L"Fernbedienung.ini");
       }},
      {"the settings file is read-only",
       [](const TempFolder& folder, auto&) {
         const std::wstring file = folder.File(L"Fernbedienung.ini");
         WriteWholeFile(file, "[Tasten]\r\nBeenden=OLD\r\n");
         ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
         return file;
       }},
      {"another program holds the file open and does not let it be replaced",
       [](const TempFolder& folder, std::optional<UniqueFileHandle>& held) {
         const std::wstring file = folder.File(L"Fernbedienung.ini");
         WriteWholeFile(file, "[Tasten]\r\nBeenden=OLD\r\n");
         held.emplace(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
         return file;
       }},
  };
  KeyMap keys;
  keys[0] = L"NEW";
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    const TempFolder folder;
    std::optional<UniqueFileHandle> held;
    const std::wstring file = c.arrange(folder, held);
    const std::set<std::wstring> before = FilesIn(folder.path());
    const std::string contentBefore = ContentOf(folder.File(L"Fernbedienung.ini"));

    const SaveResult result = SaveSettingsFile(file, {.winLircPath = L"neu.exe", .keyMap = keys});
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error, static_cast<DWORD>(ERROR_SUCCESS));
    held.reset();
    EXPECT_EQ(FilesIn(folder.path()), before) << "no copy is left behind";
    EXPECT_EQ(ContentOf(folder.File(L"Fernbedienung.ini")), contentBefore);
  }
}

}  // namespace
}  // namespace tastwerk
