// The system's words for an error, as the messages and the log show them.
#include "util/system_error_text_win.h"

#include "narrow.h"

#include <gtest/gtest.h>

#include <string>

namespace tastwerk {
namespace {


TEST(SystemErrorText, PutsWhatTheErrorIsAboutWhereTheSystemsTextNamesIt) {
  struct TextCase {
    const char* behaviour;
    DWORD error;
    bool textHasAPlaceholder;  // as Microsoft gives the text of that error
  };
  const TextCase cases[] = {
      {"\"%1 is not a valid Win32 application\"", ERROR_BAD_EXE_FORMAT, true},
      {"\"The system cannot find the file specified\"", ERROR_FILE_NOT_FOUND, false},
      {"a number the system has no text for", 0x2000FFFFu, false},
  };
  for (const TextCase& c : cases) {
    const std::wstring plain = SystemErrorText(c.error);
    const std::wstring about = SystemErrorText(c.error, L"winlirc.exe");
    EXPECT_EQ(about.find(L"%1"), std::wstring::npos) << c.behaviour << ": " << Narrow(about);
    EXPECT_EQ(about.find(L"winlirc.exe") != std::wstring::npos, c.textHasAPlaceholder)
        << c.behaviour << ": " << Narrow(about);
    if (!c.textHasAPlaceholder) {
      EXPECT_EQ(about, plain) << c.behaviour;
    }
    EXPECT_NE(about.find(std::to_wstring(c.error)), std::wstring::npos) << c.behaviour << ": " << Narrow(about);
    // The number follows the system's words as a bracket of the sentence,
    // not after its full stop.
    EXPECT_EQ(about.find(L". ("), std::wstring::npos) << c.behaviour << ": " << Narrow(about);
  }
}

}  // namespace
}  // namespace tastwerk
