// Our settings through the system's real profile functions, on real files.
#include "config/ini_file_win.h"
#include "config/paths.h"
#include "config/settings.h"
#include "util/file_path.h"

#include "test_files_win.h"
#include "util/ansi_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>

#include <shlobj.h>

namespace tastwerk {
namespace {

using testing::ReadWholeFile;

class IniTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& content) {
    std::ofstream(std::filesystem::path(file_), std::ios::binary) << content;
  }
  std::string Content() { return ReadWholeFile(file_).value_or(""); }

  testing::TempFolder folder_;
  std::wstring file_ = folder_.File(L"Fernbedienung.ini");
  ProfileIniStore ini_;
};

TEST_F(IniTest, MissingFilesSectionsKeysAndEmptyValuesAllReadAsEmpty) {
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"Beenden"), L"");
  WriteFile("[Tasten]\r\nBeenden=\r\n");
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"Beenden"), L"");
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"Stop"), L"");
  EXPECT_EQ(ini_.Read(file_, L"Programm", L"WinLIRC"), L"");
}

TEST_F(IniTest, FindsSectionsAndKeysWrittenInOtherCase) {
  WriteFile("[tasten]\r\nbeenden=POWER\r\n[PROGRAMM]\r\nwinlirc=C:\\w.exe\r\n");
  EXPECT_EQ(ReadSettings(ini_, file_).keyMap[0], L"POWER");
  EXPECT_EQ(ReadSettings(ini_, file_).winLircPath, L"C:\\w.exe");
}

TEST_F(IniTest, ValuesUpTo1023BytesComeBackWholeAndLongerOnesCut) {
  const std::string longest(1023, 'a');
  WriteFile("[Tasten]\r\nA=" + longest + "\r\nB=" + longest + "bc\r\n");
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"A"), std::wstring(1023, L'a'));
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"B"), std::wstring(1023, L'a'));
}

TEST_F(IniTest, HugeValuesAndBinaryGarbageReadAsCutOrEmptyTexts) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 37 + 11) % 256));
  WriteFile("[Tasten]\r\nBeenden=" + std::string(1 << 20, 'z') + "\r\n" + garbage + "\r\n[Programm]\r\nWinLIRC=" +
            std::string("C:\\w\xe4.exe\0rest", 14) + "\r\n");
  const Settings read = ReadSettings(ini_, file_);
  EXPECT_EQ(read.keyMap[0], std::wstring(1023, L'z'));
  EXPECT_EQ(read.winLircPath, L"C:\\w\u00e4.exe");
  // No section "Tasten" at all: everything reads as empty.
  WriteFile(garbage);
  EXPECT_EQ(ReadSettings(ini_, file_).keyMap, KeyMap{});
}

TEST_F(IniTest, AFirstSaveWritesEveryFunctionAndThePathWithOneByteUmlauts) {
  ASSERT_TRUE(WriteSettings(ini_, file_, Settings{}));
  const std::string content = Content();
  EXPECT_NE(content.find("Gew\xe4hlteSpielen=\r\n"), std::string::npos) << content;
  EXPECT_NE(content.find("N\xe4" "chsterTitel=\r\n"), std::string::npos);
  // Sections in the order written, keys in table order.
  std::size_t last = content.find("[Tasten]");
  ASSERT_NE(last, std::string::npos);
  for (const RemoteFunction& function : kFunctions) {
    const std::size_t at = content.find(ToAnsi(function.iniKey) + "=", last);
    ASSERT_NE(at, std::string::npos);
    last = at;
  }
  EXPECT_GT(content.find("[Programm]\r\nWinLIRC=\r\n"), last);
  EXPECT_EQ(ReadSettings(ini_, file_).keyMap, KeyMap{});
}

TEST_F(IniTest, SavingIntoAnExistingFileKeepsOtherSectionsAndKeys) {
  WriteFile("[Anderes]\r\nx=1\r\n[Tasten]\r\nBeenden=OLD\r\nExtra=keep\r\n");
  KeyMap keys;
  keys[0] = L"POWER";
  keys[10] = L"N\u00e4chste";
  ASSERT_TRUE(WriteSettings(ini_, file_, {.winLircPath = L"C:\\Program Files\\WinLIRC\\winlirc.exe", .keyMap = keys}));
  EXPECT_EQ(ini_.Read(file_, L"Anderes", L"x"), L"1");
  EXPECT_EQ(ini_.Read(file_, L"Tasten", L"Extra"), L"keep");
  const Settings read = ReadSettings(ini_, file_);
  EXPECT_EQ(read.keyMap, keys);
  EXPECT_EQ(read.winLircPath, L"C:\\Program Files\\WinLIRC\\winlirc.exe");
  EXPECT_EQ(Content().find("OLD"), std::string::npos);
}

TEST_F(IniTest, AWriteIntoAMissingFolderFailsAndCreatesNothing) {
  const std::wstring nowhere = folder_.File(L"missing\\Fernbedienung.ini");
  EXPECT_FALSE(ini_.Write(nowhere, L"Tasten", L"Beenden", L"X"));
  EXPECT_FALSE(ReadWholeFile(nowhere));
}

// The settings window refuses a button name that would come back from the
// file as another one. Each name is written and read back through the
// system's profile functions: the rule says "changes" for every name that
// does, and nothing for the ones that come back whole.
TEST_F(IniTest, SavingIsSaidToChangeANameWhereverTheProfileFunctionsGiveItBackOtherwise) {
  struct NameCase {
    const char* behaviour;
    std::wstring name;
    ValueChange expected;
    bool comesBackWhole;
  };
  using enum ValueChange;
  const NameCase cases[] = {
      {"an ordinary name", L"VOL_UP", kNone, true},
      {"a digit", L"5", kNone, true},
      {"an umlaut the code page has", L"L\u00e4uter", kNone, true},
      {"quotes inside", L"A\"B'C", kNone, true},
      {"a quote at the start only", L"\"PLAY", kNone, true},
      {"a lone quote", L"\"", kNone, true},
      {"two different quotes around", L"\"PLAY'", kNone, true},
      {"a tab inside", L"A\tB", kNone, true},
      {"an equals sign and a semicolon", L"=A;B", kNone, true},
      {"1023 characters, as long as a read gives back", std::wstring(1023, L'x'), kNone, true},
      {"double quotes around", L"\"PLAY\"", kQuotes, false},
      {"single quotes around", L"'PLAY'", kQuotes, false},
      {"two quotes and nothing between", L"\"\"", kQuotes, false},
      {"1024 characters", std::wstring(1024, L'x'), kLength, false},
      {"a NUL inside", std::wstring(L"VOL\0UP", 6), kNul, false},
      {"a line feed inside", L"A\nB", kLineBreak, false},
      {"a carriage return inside", L"A\rB", kLineBreak, false},
      {"a tab at the end", L"PLAY\t", kBlanksAround, false},
      {"a blank at the start", L" PLAY", kBlanksAround, false},
      // Wine keeps it, but which blanks Windows drops is not documented,
      // so the rule counts every white space character.
      {"a no-break space at the end", L"PLAY\u00a0", kBlanksAround, true},
      // The tests' Wine runs in code page 1252.
      {"a letter code page 1252 lacks", L"\u03a9MEGA", kCodePage, false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(WhatSavingChanges(c.name), c.expected) << c.behaviour;
    ASSERT_TRUE(ini_.Write(file_, L"Tasten", L"Beenden", c.name)) << c.behaviour;
    EXPECT_EQ(ini_.Read(file_, L"Tasten", L"Beenden") == c.name, c.comesBackWhole) << c.behaviour;
  }
}

TEST(SpecialFolder, NamesApplicationDataAndNothingForAnUnknownFolder) {
  const std::wstring appData = GetSpecialFolder(CSIDL_APPDATA);
  EXPECT_FALSE(appData.empty());
  EXPECT_NE(::GetFileAttributesW(appData.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetSpecialFolder(0xFE), L"");
  EXPECT_EQ(InitPaths(appData).moduleDir, appData + L"\\Klangbolt 6\\Module");
}

}  // namespace
}  // namespace tastwerk
