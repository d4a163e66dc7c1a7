#include "util/file_path.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

TEST(GetFileName, TakesTheTextAfterTheLastBackslash) {
  const std::pair<std::wstring_view, std::wstring_view> cases[] = {
      {L"C:\\Program Files\\WinLIRC\\winlirc.exe", L"winlirc.exe"},
      {L"winlirc.exe", L"winlirc.exe"},
      {L"C:\\WinLIRC\\", L""},
      {L"", L""},
      {L"C:\\a.b\\win.lirc.exe", L"win.lirc.exe"},
      {L"C:/forward/slashes.exe", L"C:/forward/slashes.exe"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(GetFileName(path), expected) << path.data();
  EXPECT_EQ(GetFolder(L"C:\\Program Files\\WinLIRC\\winlirc.exe"), L"C:\\Program Files\\WinLIRC");
  EXPECT_EQ(GetFolder(L"winlirc.exe"), L"");
}

TEST(GetStartFolder, IsTheProgramsFolderWithARootKeepingItsBackslash) {
  const std::pair<std::wstring_view, std::wstring_view> cases[] = {
      {L"C:\\Program Files\\WinLIRC\\winlirc.exe", L"C:\\Program Files\\WinLIRC"},
      {L"C:\\winlirc.exe", L"C:\\"},          // "C:" would be drive C's current folder
      {L"d:\\winlirc.exe", L"d:\\"},
      {L"\\\\?\\C:\\winlirc.exe", L"\\\\?\\C:\\"},
      {L"\\winlirc.exe", L"\\"},               // the root of the current drive
      {L"\\\\server\\share\\winlirc.exe", L"\\\\server\\share"},
      {L"C:\\WinLIRC\\", L"C:\\WinLIRC"},
      {L"winlirc.exe", L""},                   // no folder: the caller's own
      {L"", L""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(GetStartFolder(path), expected) << path.data();
}

}  // namespace
}  // namespace tastwerk
