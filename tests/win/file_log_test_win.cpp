// The diagnostic log's file: what a line looks like, the two files it keeps
// at most, and that a file it cannot write turns it off without a word.
#include "util/file_log_win.h"

#include "test_files_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <regex>

namespace tastwerk {
namespace {

using testing::FilesIn;
using testing::ReadLines;
using testing::ReadWholeFile;
using testing::TempFolder;

TEST(FileLog, WritesOneUtf8LinePerEventWithTheLocalTimeToTheMillisecond) {
  TempFolder folder;
  const std::wstring path = folder.File(L"Tastwerk.log");
  FileLog log;
  EXPECT_FALSE(log.on());
  ASSERT_TRUE(log.Open(path, kLogFileBytes));
  EXPECT_TRUE(log.on());
  log.Write(L"von WinLIRC: \"N\u00e4chster\" -> CtrlN\u00e4chsterTitel");
  log.Write(L"second");
  std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  for (std::string& line : lines) {
    ASSERT_EQ(line.back(), '\r') << "lines end as Windows' editors expect";
    line.pop_back();
  }
  const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  EXPECT_TRUE(std::regex_search(lines[0], stamp)) << lines[0];
  EXPECT_EQ(lines[0].substr(24), "von WinLIRC: \"N\xc3\xa4" "chster\" -> CtrlN\xc3\xa4" "chsterTitel");
  EXPECT_EQ(lines[1].substr(24), "second");
}

TEST(FileLog, AtItsLimitTheFileBecomesTheOneOlderCopyAndThereAreNeverMoreThanTwo) {
  TempFolder folder;
  const std::wstring path = folder.File(L"Tastwerk.log");
  EXPECT_EQ(FileLog::OlderCopyOf(path), folder.File(L"Tastwerk-alt.log"));
  FileLog log;
  ASSERT_TRUE(log.Open(path, 2000));
  for (int i = 0; i < 300; ++i) log.Write(L"line " + std::to_wstring(i) + std::wstring(40, L'.'));
  EXPECT_TRUE(log.on());
  EXPECT_EQ(FilesIn(folder.path()).size(), 2u);
  const std::vector<std::string> current = ReadLines(path);
  const std::vector<std::string> older = ReadLines(FileLog::OlderCopyOf(path));
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_EQ(current.back().substr(24, 9), "line 299.") << current.back();
  EXPECT_LE(ReadWholeFile(path)->size(), 2000u);
  EXPECT_LE(ReadWholeFile(FileLog::OlderCopyOf(path))->size(), 2000u);
  // The older copy ends where the current file begins.
  const auto number = [](const std::string& line) { return std::stoi(line.substr(29)); };
  EXPECT_EQ(number(older.back()) + 1, number(current.front()));
}

TEST(FileLog, AFileItCannotWriteTurnsItOffQuietly) {
  TempFolder folder;
  // A folder that does not exist.
  FileLog missing;
  EXPECT_FALSE(missing.Open(folder.File(L"no such folder\\Tastwerk.log"), kLogFileBytes));
  EXPECT_FALSE(missing.on());
  missing.Write(L"nowhere");
  EXPECT_EQ(FilesIn(folder.path()).size(), 0u);

  // A file another program holds without sharing it.
  const std::wstring path = folder.File(L"Tastwerk.log");
  UniqueFileHandle held{::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr)};
  ASSERT_TRUE(held);
  FileLog locked;
  EXPECT_FALSE(locked.Open(path, kLogFileBytes));
  locked.Write(L"nothing");
  EXPECT_FALSE(locked.on());
  held.reset();
  EXPECT_EQ(ReadWholeFile(path)->size(), 0u);

  // A log whose older copy cannot be replaced when it rolls over.
  FileLog rolling;
  ASSERT_TRUE(rolling.Open(path, 200));
  const std::wstring older = FileLog::OlderCopyOf(path);
  UniqueFileHandle olderHeld{::CreateFileW(older.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  ASSERT_TRUE(olderHeld);
  for (int i = 0; i < 20; ++i) rolling.Write(L"a line of some length " + std::to_wstring(i));
  EXPECT_FALSE(rolling.on());
}

}  // namespace
}  // namespace tastwerk
