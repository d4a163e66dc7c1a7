// Looks at the running tastwerk.exe from outside, for settings_screens.sh:
// that script starts the program in a Wine set to some dpi, presses a button
// with the real lircd, runs this, and then takes the screenshot. The name
// pressed and the dpi come in the environment.
#include "copies/copy_messages_win.h"
#include "texts/german.h"
#include "util/library_function_win.h"

#include "expected_layout.h"
#include "narrow.h"
#include "test_files_win.h"
#include "window_driver_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tastwerk {
namespace {

using testing::ClientSize;
using testing::ExpectedControl;
using testing::ExpectedClientSize;
using testing::ExpectedLayout;
using testing::PlaceInParent;
using testing::Rect;
using testing::Scaled;
namespace id = control_id;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[256] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 256);
  return length < 256 ? std::wstring(value, length) : std::wstring();
}

class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    pressed_ = Environment(L"TASTWERK_PRESSED");
    dpi_ = _wtoi(Environment(L"TASTWERK_DPI").c_str());
    ASSERT_FALSE(pressed_.empty()) << "TASTWERK_PRESSED names the button pressed on the remote";
    ASSERT_GT(dpi_, 0) << "TASTWERK_DPI gives the screen's dpi";
    ASSERT_TRUE(testing::PollUntil(
        [&] { return (window_ = ::FindWindowW(kCopyWindowClass, german::kWindowTitle)) != nullptr; },
        testing::kUiDeadline));
  }
  HWND Control(int controlId) const { return ::GetDlgItem(window_, controlId); }

  std::wstring pressed_;
  int dpi_ = 0;
  HWND window_ = nullptr;
};

TEST_F(RunningProgram, APressOnTheRemoteShowsItsNameAndAFunctionButtonTakesIt) {
  EXPECT_TRUE(testing::PollUntil([&] { return testing::TextOf(Control(id::kReceivedKey)) == pressed_; },
                                 testing::kUiDeadline));
  testing::Click(Control(id::kFunctionButton));
  EXPECT_TRUE(testing::PollUntil([&] { return testing::TextOf(Control(id::kFunctionButton)) == pressed_; },
                                 testing::kUiDeadline));
  // Beenden, the first function, held no name before: now it acts alone.
  EXPECT_TRUE(testing::PollUntil(
      [&] { return testing::TextOf(Control(id::kButtonMeaning)) == pressed_ + L": Beenden"; }, testing::kUiDeadline))
      << "the line under the path says what the button does";
}

// Asks the running program, from inside its process, whether a control's
// text fits the control in the control's own font: true, false, or nothing
// when the hook could not be set or did not answer.
std::optional<bool> TextFitsItsControl(HWND window, int controlId) {
  wchar_t probe[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, probe, MAX_PATH);
  std::wstring hookPath(probe, length);
  hookPath = hookPath.substr(0, hookPath.find_last_of(L"\\/") + 1) + L"line_fit_hook.dll";
  const HMODULE hookModule = ::LoadLibraryW(hookPath.c_str());
  if (!hookModule) return std::nullopt;
  const auto hookProc = LibraryFunction<HOOKPROC>(hookModule, "LineFitHook");
  const HHOOK hook =
      hookProc ? ::SetWindowsHookExW(WH_CALLWNDPROC, hookProc, hookModule, ::GetWindowThreadProcessId(window, nullptr))
               : nullptr;
  std::optional<bool> fits;
  if (hook) {
    ::RemovePropW(window, L"TastwerkTestTextFits");
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, ::RegisterWindowMessageW(L"Tastwerk test: does the control's text fit"),
                          static_cast<WPARAM>(controlId), 0, SMTO_NORMAL, 10000, &ignored);
    const auto answer = reinterpret_cast<INT_PTR>(::GetPropW(window, L"TastwerkTestTextFits"));
    EXPECT_NE(answer, 1) << "the control has a font of its own";
    if (answer >= 2) fits = answer == 3;
    ::UnhookWindowsHookEx(hook);
  }
  ::FreeLibrary(hookModule);
  return fits;
}

// Real names are long: the line says all of a long name's sentence, in its
// own font, at the screen's dpi.
TEST_F(RunningProgram, ALongNameOnTwoFunctionsIsSaidWhole) {
  EXPECT_TRUE(testing::PollUntil([&] { return testing::TextOf(Control(id::kReceivedKey)) == pressed_; },
                                 testing::kUiDeadline));
  constexpr int kSonglisteRunter = 9, kNaechsterTitel = 10;
  for (const int function : {kSonglisteRunter, kNaechsterTitel}) {
    testing::Click(Control(id::kFunctionButton + function));
    EXPECT_TRUE(testing::PollUntil(
        [&] { return testing::TextOf(Control(id::kFunctionButton + function)) == pressed_; }, testing::kUiDeadline));
  }
  const std::wstring expected =
      pressed_ + L": wirkt als \u201eSongliste runter\u201c, nicht als \u201eN\u00e4chster Titel\u201c";
  EXPECT_TRUE(testing::PollUntil([&] { return testing::TextOf(Control(id::kButtonMeaning)) == expected; },
                                 testing::kUiDeadline))
      << "the line says what the button does";
  const std::optional<bool> fits = TextFitsItsControl(window_, id::kButtonMeaning);
  ASSERT_TRUE(fits.has_value()) << "measured inside the program";
  EXPECT_TRUE(*fits) << "the whole sentence fits the line's two lines";
}

struct DialogSearch {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK TakeDialogTitled(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<DialogSearch*>(data);
  if (!::IsWindowVisible(window) || testing::ClassOf(window) != L"#32770" || testing::TextOf(window) != search.title) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

// The running module's own window, shown on a user's request while the
// jukebox plays: the script has started the host, its module and a user's
// start beside it; this answers that start's box Ja. The window says that
// the remote does not steer the jukebox meanwhile, and that fits its line.
TEST(ModulesWindow, AUsersStartAnsweredJaShowsItSayingTheRemoteDoesNotSteerTheJukebox) {
  DialogSearch search{german::box::kModuleRunsTitle, nullptr};
  ASSERT_TRUE(testing::PollUntil(
      [&] {
        search.found = nullptr;
        ::EnumWindows(TakeDialogTitled, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      testing::kUiDeadline))
      << "the user's start asks";
  testing::Click(::GetDlgItem(search.found, IDYES));
  HWND window = nullptr;
  ASSERT_TRUE(testing::PollUntil(
      [&] { return (window = ::FindWindowW(kCopyWindowClass, german::kWindowTitle)) && ::IsWindowVisible(window); },
      testing::kUiDeadline));
  const std::wstring status = testing::TextOf(::GetDlgItem(window, id::kWinLircStatus));
  EXPECT_TRUE(status.starts_with(L"WinLIRC: ") && status.ends_with(german::status::kRemoteNotSteering))
      << Narrow(status);
  const std::optional<bool> fits = TextFitsItsControl(window, id::kWinLircStatus);
  ASSERT_TRUE(fits.has_value()) << "measured inside the program";
  EXPECT_TRUE(*fits) << "the status line says it all on its one line";
}

// The program is dpi-aware: it is laid out in the screen's real pixels, not
// drawn at 96 dpi and blown up.
TEST_F(RunningProgram, EveryControlStandsWhereTheLayoutSaysAtTheScreensDpi) {
  EXPECT_EQ(ClientSize(window_), Scaled(ExpectedClientSize(), dpi_));
  for (const ExpectedControl& c : ExpectedLayout()) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
    const Rect place = PlaceInParent(Control(c.id));
    const Rect expected = Scaled(c.at96, dpi_);
    if (c.neighbourLeft == 0) {
      EXPECT_EQ(place, expected);
    } else {
      EXPECT_EQ((Rect{place.left, place.top, 0, place.height}), (Rect{expected.left, expected.top, 0, expected.height}));
      EXPECT_GE(place.width, expected.width);
      EXPECT_LT(place.left + place.width, Scaled({c.neighbourLeft, 0, 0, 0}, dpi_).left);
    }
  }
}

}  // namespace
}  // namespace tastwerk
