// The settings window under Wine, with real windows in this process: its
// layout, fonts, frame and keyboard (a font is only visible from the process
// that made it), what the line under the path box says, and the file dialog
// it opens.
#include "app/einstellungen_win.h"
#include "copies/copy_messages_win.h"
#include "copies/run_mode_mark_win.h"
#include "texts/german.h"
#include "ui/choose_winlirc_win.h"
#include "ui/layout.h"
#include "ui/layout_control_win.h"
#include "ui/layout_fonts_win.h"
#include "util/failed_check.h"
#include "util/thread_check.h"
#include "util/unique_handle_win.h"
#include "util/wait_win.h"
#include "util/windows_win.h"
#include "winlirc/winlirc_status.h"

#include "expected_layout.h"
#include "narrow.h"
#include "test_files_win.h"
#include "window_driver_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cderr.h>

namespace tastwerk {
namespace {

using testing::ClassOf;
using testing::ClientSize;
using testing::ExpectedControl;
using testing::ExpectedClientSize;
using testing::ExpectedLayout;
using testing::Font;
using testing::PlaceInParent;
using testing::PollUntil;
using testing::Rect;
using testing::Scaled;
namespace id = control_id;

// Looking at a window of this process.

double ExactEm(Font font, int dpi) { return (font == Font::kLarge ? 18.0 : 8.25) * dpi / 72.0; }

HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)); }

// Lines the wrapping label needs for its text at its width.
int WrappedHeight(HWND control) {
  RECT box;
  ::GetClientRect(control, &box);
  const std::wstring text = WindowText(control);
  return MeasureInFont(control, FontOf(control), [&](HDC dc) {
    ::DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return static_cast<int>(box.bottom - box.top);
  });
}

bool HasStyle(HWND window, LONG_PTR style) { return (::GetWindowLongPtrW(window, GWL_STYLE) & style) == style; }
bool HasExStyle(HWND window, LONG_PTR style) {
  return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & style) == style;
}

// Wine's own MS Sans Serif, a bitmap font like the one Windows has, loaded
// for this process only, so that the window is seen in the face it was laid
// out for. Loaded before the first window: Wine keeps fonts it has matched,
// and a face that comes later would not be found for sizes asked for before.
class WineSansSerif : public ::testing::Environment {
 public:
  void SetUp() override {
    path_ = testing::PathFromEnvironment(L"TASTWERK_SANS_SERIF_FONT");
    if (!path_.empty() && ::AddFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr) == 0) path_.clear();
    loaded_ = !path_.empty();
  }
  void TearDown() override {
    if (loaded_) ::RemoveFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr);
  }
  static bool loaded() { return loaded_; }

 private:
  std::wstring path_;
  static inline bool loaded_ = false;
};
[[maybe_unused]] ::testing::Environment* const kWineSansSerif =
    ::testing::AddGlobalTestEnvironment(new WineSansSerif);

class WindowTest : public ::testing::Test {
 protected:
  void Make(const std::wstring& winLircPath = L"C:\\WinLIRC\\winlirc.exe", const KeyMap& keys = {}) {
    program_.emplace();
    ASSERT_TRUE(program_->Create(::GetModuleHandleW(nullptr), RunMode::kSettings));
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOurs, reinterpret_cast<LPARAM>(&window_));
    ASSERT_TRUE(window_);
    shownAtCreation_ = ::IsWindowVisible(window_) != FALSE;
    ModulePlatform& platform = program_->parts();
    platform.UseSettings({.winLircPath = winLircPath, .keyMap = keys}, ModulePaths{});
    platform.ShowSettings();
    PumpWaitingMessages();
  }
  static BOOL CALLBACK FindOurs(HWND window, LPARAM found) {
    if (ClassOf(window) != kCopyWindowClass) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  void TearDown() override {
    program_.reset();
    // The window's end asks the message loop to end; there is none here.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND Control(int controlId) const { return ::GetDlgItem(window_, controlId); }
  int Focused() const { return ::GetDlgCtrlID(::GetFocus()); }
  void ShowReceivedKey(const std::wstring& name) { program_->parts().ReceivedKeys().ShowReceivedKey(name); }

  // A key as the keyboard delivers it to the focused control, handled by
  // the message pump that waits use.
  void Press(UINT key, bool shift = false) {
    BYTE state[256];
    ::GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(state);
    const HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    PumpWaitingMessages();
    state[VK_SHIFT] = 0;
    ::SetKeyboardState(state);
  }

  std::optional<Einstellungen> program_;
  HWND window_ = nullptr;
  bool shownAtCreation_ = true;
};

TEST_F(WindowTest, At96DpiEveryControlStandsWhereTheLayoutSaysWithItsCaption) {
  KeyMap keys;
  keys[3] = L"KEY_BACK";
  Make(L"C:\\Programme\\WinLIRC\\winlirc.exe", keys);
  ASSERT_EQ(::GetDeviceCaps(WindowDc(nullptr).get(), LOGPIXELSY), 96) << "this test's numbers are for 96 dpi";
  EXPECT_EQ(ClientSize(window_), ExpectedClientSize());

  std::set<HWND> seen;
  for (const ExpectedControl& c : ExpectedLayout()) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
    const HWND control = Control(c.id);
    ASSERT_TRUE(control);
    seen.insert(control);
    EXPECT_EQ(ClassOf(control), c.className);
    const Rect place = PlaceInParent(control);
    if (c.neighbourLeft == 0) {
      EXPECT_EQ(place, c.at96);
    } else {
      // Sized to its text: at least as wide as MS Sans Serif's text, wider
      // as far as a wider stand-in face needs, never into its neighbour.
      EXPECT_EQ((Rect{place.left, place.top, 0, place.height}), (Rect{c.at96.left, c.at96.top, 0, c.at96.height}));
      EXPECT_GE(place.width, c.at96.width);
      EXPECT_LT(place.left + place.width, c.neighbourLeft);
      const int text = TextWidth(control, FontOf(control), c.caption);
      if (c.at96.left + text < c.neighbourLeft - 4) {
        EXPECT_GE(place.width, text) << "the whole text shows";
      }
    }
    if (c.caption) {
      EXPECT_EQ(WindowText(control), c.caption);
    }
  }
  // Nothing else stands in the window.
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(window_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  EXPECT_EQ(children.size(), seen.size());

  EXPECT_EQ(WindowText(Control(id::kWinLircPath)), L"C:\\Programme\\WinLIRC\\winlirc.exe");
  for (int i = 0; i < static_cast<int>(kFunctionCount); ++i) {
    EXPECT_EQ(WindowText(Control(id::kFunctionButton + i)), keys[i]);
  }
  EXPECT_TRUE(HasStyle(Control(id::kWinLircPath), ES_READONLY));
  EXPECT_FALSE(::IsWindowVisible(Control(id::kAppComm)));
  EXPECT_EQ(::GetWindowLongPtrW(Control(id::kHint), GWL_STYLE) & SS_TYPEMASK, SS_LEFT) << "wraps at words";
  for (int label : {id::kReceivedKeyCaption, id::kReceivedKey, id::kWinLircCaption, id::kHint, id::kButtonMeaning}) {
    EXPECT_TRUE(HasStyle(Control(label), SS_NOPREFIX)) << "no access keys: " << label;
  }
}

// Hidden in both run modes until the settings are shown, the window says
// which it is by its mark, from the moment CreateWindowEx returns.
std::vector<std::string> wrongThreadCalls;
void RecordWrongThread(const char* what) { wrongThreadCalls.push_back(what); }

// SetTimer from another thread than the window's fails without a word, so
// the timers say when they are asked from one.
TEST_F(WindowTest, ATimerAskedForFromAnotherThreadIsReportedThere) {
  program_.emplace();
  ASSERT_TRUE(program_->Create(::GetModuleHandleW(nullptr), RunMode::kModule));
  wrongThreadCalls.clear();
  const WrongThreadHandler before = SetWrongThreadHandler(RecordWrongThread);
  auto& flowPlatform = static_cast<PressFlow::Platform&>(program_->parts());
  flowPlatform.StartTimer(PressFlow::Timer::kReconnect, std::chrono::minutes(1));
  flowPlatform.StopTimer(PressFlow::Timer::kReconnect);
  std::thread([&] { flowPlatform.StartTimer(PressFlow::Timer::kReconnect, std::chrono::minutes(1)); }).join();
  std::thread([&] { static_cast<ModulePlatform&>(program_->parts()).SetHostWatch(false); }).join();
  SetWrongThreadHandler(before);
  EXPECT_EQ(wrongThreadCalls, (std::vector<std::string>{"StartTimer", "SetHostWatch"}));
}

// Every test build has the checks: with no handler of the test's own, the
// call from another thread ends the program there and names itself.
using WindowDeathTest = WindowTest;
TEST_F(WindowDeathTest, ATimerAskedForFromAnotherThreadEndsTheProgramNamingTheCall) {
  program_.emplace();
  ASSERT_TRUE(program_->Create(::GetModuleHandleW(nullptr), RunMode::kModule));
  auto& flowPlatform = static_cast<PressFlow::Platform&>(program_->parts());
  EXPECT_EXIT(
      std::thread([&] { flowPlatform.StartTimer(PressFlow::Timer::kReconnect, std::chrono::minutes(1)); }).join(),
      ::testing::ExitedWithCode(kFailedCheckExitCode), "Tastwerk: StartTimer called on a thread it must not run on");
}

TEST_F(WindowTest, TheWindowCarriesItsRunModeFromItsCreationHiddenOrShown) {
  for (const RunMode mode : {RunMode::kModule, RunMode::kSettings}) {
    window_ = nullptr;
    program_.emplace();
    ASSERT_TRUE(program_->Create(::GetModuleHandleW(nullptr), mode));
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOurs, reinterpret_cast<LPARAM>(&window_));
    ASSERT_TRUE(window_);
    EXPECT_FALSE(::IsWindowVisible(window_));
    ASSERT_TRUE(ReadMark(window_));
    EXPECT_EQ(ReadMark(window_)->mode, mode);
    EXPECT_FALSE(ReadMark(window_)->ending);
    if (mode == RunMode::kSettings) {
      ModulePlatform& platform = program_->parts();
      platform.UseSettings(Settings{}, ModulePaths{});
      platform.ShowSettings();
      PumpWaitingMessages();
      EXPECT_TRUE(::IsWindowVisible(window_));
      EXPECT_EQ(ReadMark(window_)->mode, RunMode::kSettings);
    }
    program_.reset();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  window_ = nullptr;
  // A window of someone else's carries none.
  const HWND plain = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(ReadMark(plain));
  ::DestroyWindow(plain);
}

TEST_F(WindowTest, AFixedDialogFrameWithACloseBoxAndItsIconOutOfTheTaskbarCentredAndHiddenUntilShown) {
  Make();
  EXPECT_FALSE(shownAtCreation_);
  EXPECT_TRUE(::IsWindowVisible(window_));
  EXPECT_EQ(WindowText(window_), L"Tastwerk - Einstellungen");
  EXPECT_TRUE(HasStyle(window_, WS_CAPTION | WS_SYSMENU | WS_DLGFRAME));
  EXPECT_FALSE(HasStyle(window_, WS_THICKFRAME)) << "not resizable";
  EXPECT_FALSE(HasStyle(window_, WS_MINIMIZEBOX));
  EXPECT_FALSE(HasStyle(window_, WS_MAXIMIZEBOX));
  EXPECT_TRUE(HasExStyle(window_, WS_EX_DLGMODALFRAME));
  // The taskbar shows unowned windows and those marked as app windows.
  const HWND owner = ::GetWindow(window_, GW_OWNER);
  EXPECT_TRUE(owner);
  EXPECT_FALSE(::IsWindowVisible(owner));
  EXPECT_FALSE(HasExStyle(window_, WS_EX_APPWINDOW));

  // Its own icon, in the caption's size and the large one.
  for (const auto& [which, metric] : {std::pair{ICON_SMALL, SM_CXSMICON}, std::pair{ICON_BIG, SM_CXICON}}) {
    const auto icon = reinterpret_cast<HICON>(::SendMessageW(window_, WM_GETICON, which, 0));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, ::GetSystemMetrics(metric));
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }

  RECT frame, work;
  ::GetWindowRect(window_, &frame);
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((frame.left + frame.right) / 2.0, (work.left + work.right) / 2.0, 1.0);
  EXPECT_NEAR((frame.top + frame.bottom) / 2.0, (work.top + work.bottom) / 2.0, 1.0);
}

TEST_F(WindowTest, FontsKeepTheirSizesAndWeightsInMsSansSerifOrAStandIn) {
  Make();
  std::map<Font, std::wstring> faces;
  for (const ExpectedControl& c : ExpectedLayout()) {
    if (c.font == Font::kNone) continue;
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
    const HFONT handle = FontOf(Control(c.id));
    ASSERT_TRUE(handle);
    const DrawnFont drawn = DrawnFontOf(handle);
    // Within the pixel that a font's own rounding may take.
    EXPECT_NEAR(drawn.em, ExactEm(c.font, 96), 1.0) << "size kept in " << Narrow(drawn.face);
    EXPECT_EQ(drawn.weight, c.font == Font::kBold ? FW_BOLD : FW_NORMAL);
    // One face for the normal and bold texts, one for the large ones.
    const Font family = c.font == Font::kLarge ? Font::kLarge : Font::kNormal;
    if (faces.count(family)) {
      EXPECT_EQ(drawn.face, faces[family]);
    }
    faces[family] = drawn.face;
    if (drawn.face != L"MS Sans Serif") {
      EXPECT_TRUE(drawn.scalable) << "a stand-in keeps every size";
    }
  }
  if (WineSansSerif::loaded()) {
    EXPECT_EQ(faces[Font::kNormal], L"MS Sans Serif");
    // In the face it was laid out for, each label is exactly as wide as its
    // text, and the hint fits its two lines.
    for (const ExpectedControl& c : ExpectedLayout()) {
      if (c.neighbourLeft == 0 || c.font != Font::kNormal) continue;
      EXPECT_EQ(PlaceInParent(Control(c.id)).width, c.at96.width) << c.name << " " << c.id;
      EXPECT_EQ(TextWidth(Control(c.id), FontOf(Control(c.id)), c.caption), c.at96.width) << c.name << " " << c.id;
    }
    const int height = WrappedHeight(Control(id::kHint));
    EXPECT_GT(height, DrawnFontOf(FontOf(Control(id::kHint))).line) << "it wraps";
    EXPECT_LE(height, PlaceInParent(Control(id::kHint)).height) << "and shows all of it";
  }
}

TEST_F(WindowTest, OnAScreenOf144DpiEverythingGrowsByHalfAndTheFontsWithIt) {
  Make();
  RECT suggested{40, 30, 800, 650};
  ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(ClientSize(window_), Scaled(ExpectedClientSize(), 144));
  RECT frame;
  ::GetWindowRect(window_, &frame);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 30);
  for (const ExpectedControl& c : ExpectedLayout()) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
    const Rect place = PlaceInParent(Control(c.id));
    const Rect expected = Scaled(c.at96, 144);
    if (c.neighbourLeft == 0) {
      EXPECT_EQ(place, expected);
    } else {
      EXPECT_EQ((Rect{place.left, place.top, 0, place.height}), (Rect{expected.left, expected.top, 0, expected.height}));
      EXPECT_GE(place.width, expected.width);
      EXPECT_LT(place.left + place.width, Scaled({c.neighbourLeft, 0, 0, 0}, 144).left);
    }
    if (c.font != Font::kNone) {
      EXPECT_NEAR(DrawnFontOf(FontOf(Control(c.id))).em, ExactEm(c.font, 144), 1.0);
    }
  }
}

// The visible controls, each with its place, none covering another.
void ExpectNoControlCoversAnother(HWND window) {
  std::vector<std::pair<int, RECT>> shown;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    RECT place;
    ::GetWindowRect(child, &place);
    shown.emplace_back(::GetDlgCtrlID(child), place);
  }
  for (std::size_t a = 0; a < shown.size(); ++a) {
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      RECT both;
      EXPECT_FALSE(::IntersectRect(&both, &shown[a].second, &shown[b].second))
          << shown[a].first << " and " << shown[b].first << " overlap";
    }
  }
}

TEST_F(WindowTest, NoControlCoversAnotherAt96Or144Dpi) {
  Make();
  ExpectNoControlCoversAnother(window_);
  RECT suggested{40, 30, 800, 650};
  ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ExpectNoControlCoversAnother(window_);
}

// What the line under the path box says, after each step a user takes:
// presses come as the way of a press hands them to the window, clicks as
// the mouse gives them.
TEST_F(WindowTest, TheLineUnderThePathSaysWhatTheLastButtonDoesWithTheAssignmentsShown) {
  KeyMap keys;
  keys[0] = L"POWER";  // Beenden
  Make(L"C:\\WinLIRC\\winlirc.exe", keys);
  const auto click = [&](int controlId) {
    ::PostMessageW(Control(controlId), BM_CLICK, 0, 0);
    PumpWaitingMessages();
  };
  const auto line = [&] { return WindowText(Control(id::kButtonMeaning)); };
  constexpr int kBeenden = id::kFunctionButton + 0, kKorrektur = id::kFunctionButton + 3,
                kStop = id::kFunctionButton + 4, kLauter = id::kFunctionButton + 12;
  EXPECT_EQ(line(), L"") << "nothing pressed yet";
  EXPECT_EQ(::GetWindowLongPtrW(Control(id::kButtonMeaning), GWL_STYLE) & SS_TYPEMASK, SS_LEFT) << "wraps at words";

  ShowReceivedKey(L"POWER");
  EXPECT_EQ(line(), L"POWER: Beenden");
  ShowReceivedKey(L"MUTE");
  EXPECT_EQ(line(), L"MUTE: keiner Funktion zugeordnet");
  click(kLauter);
  EXPECT_EQ(line(), L"MUTE: Lauter, auch bei Wiederholungen") << "an assignment, not saved yet, counts";

  // A name that an earlier function in the match order holds: assigned all
  // the same, and the line says at once that it will not act there.
  ShowReceivedKey(L"POWER");
  click(kKorrektur);
  EXPECT_EQ(WindowText(Control(kKorrektur)), L"POWER");
  EXPECT_EQ(line(), L"POWER: wirkt als \u201eBeenden\u201c, nicht als \u201eKorrektur\u201c");

  // "löschen", then a button: what the name it lost still does.
  click(id::kKeyDelete);
  click(kBeenden);
  EXPECT_EQ(WindowText(Control(kBeenden)), L"");
  EXPECT_EQ(line(), L"POWER: Korrektur");

  ShowReceivedKey(L"5");
  EXPECT_EQ(line(), L"5: Ziffer 5");
  click(kStop);
  EXPECT_EQ(line(), L"5: wirkt als Ziffer 5, nicht als \u201eStop\u201c");
  // The name taken away is what the line is about now, not the one pressed.
  click(id::kKeyDelete);
  click(kLauter);
  EXPECT_EQ(line(), L"MUTE: keiner Funktion zugeordnet");

  // Stop given another name: the line follows the new one.
  ShowReceivedKey(L"POWER");
  click(kStop);
  EXPECT_EQ(line(), L"POWER: wirkt als \u201eStop\u201c, nicht als \u201eKorrektur\u201c");
}

// A name that would come back from the settings file as another one is not
// given to the function: saved, the module would wait for a name WinLIRC
// never sends. The button keeps its name, and the line says why, whole.
TEST_F(WindowTest, ANameSavingWouldChangeIsNotAssignedAndTheLineSaysWhy) {
  KeyMap keys;
  keys[12] = L"VOL_UP";  // Lauter
  Make(L"C:\\WinLIRC\\winlirc.exe", keys);
  constexpr int kLauter = id::kFunctionButton + 12;
  const auto clickLauter = [&] {
    ::PostMessageW(Control(kLauter), BM_CLICK, 0, 0);
    PumpWaitingMessages();
  };
  const HWND line = Control(id::kButtonMeaning);
  RECT box;
  ::GetClientRect(line, &box);

  struct RefusedCase {
    const char* behaviour;
    std::wstring name;
    std::wstring_view why;
  };
  const RefusedCase cases[] = {
      {"quotes around it", L"\"PLAY\"",
       L"Nicht zugeordnet: Die Anf\u00fchrungszeichen w\u00fcrden beim Speichern wegfallen."},
      {"longer than a read gives back", std::wstring(1024, L'A'),
       L"Nicht zugeordnet: Beim Speichern blieben nur 1023 Zeichen des Namens."},
      {"a NUL, which the label does not even show", std::wstring(L"VOL\0UP", 6),
       L"Nicht zugeordnet: Beim Speichern w\u00fcrde der Name am Nullzeichen enden."},
      {"a blank at its end", L"PLAY\t",
       L"Nicht zugeordnet: Leerzeichen am Anfang oder Ende w\u00fcrden verloren gehen."},
  };
  for (const RefusedCase& c : cases) {
    ShowReceivedKey(c.name);
    clickLauter();
    EXPECT_EQ(WindowText(Control(kLauter)), L"VOL_UP") << c.behaviour;
    EXPECT_EQ(WindowText(line), c.why) << c.behaviour;
    EXPECT_LE(WrappedHeight(line), box.bottom - box.top) << "cut off: " << c.behaviour;
  }
  // An ordinary name still goes to the function, and then says what it does.
  ShowReceivedKey(L"PLAY");
  clickLauter();
  EXPECT_EQ(WindowText(Control(kLauter)), L"PLAY");
  EXPECT_EQ(WindowText(line), L"PLAY: Lauter, auch bei Wiederholungen");
}

// Real button names are long: the Linux input layer's, which lircd passes
// on, run to 24 characters. The line says all of what such a name does,
// measured in the line's own font, at 96 and at 144 dpi; where a long name
// on several functions leaves no room, the functions that do not act are
// counted rather than cut off. Every status text fits its line.
TEST_F(WindowTest, TheLinesSayAllOfItForLongButtonNamesAt96And144Dpi) {
  struct LongCase {
    const char* behaviour;
    std::wstring name;
    std::vector<int> functions;  // given the name, in this order
    std::wstring_view named;
    std::wstring_view counted;  // where the named one would not fit; empty: it always does
  };
  const LongCase cases[] = {
      {"one function", L"KEY_CAMERA_ACCESS_TOGGLE", {7},
       L"KEY_CAMERA_ACCESS_TOGGLE: Verzeichnisliste runter, auch bei Wiederholungen", L""},
      {"two functions", L"KEY_CHANNELDOWN", {10, 9},
       L"KEY_CHANNELDOWN: wirkt als \u201eSongliste runter\u201c, nicht als \u201eN\u00e4chster Titel\u201c", L""},
      {"the longest labels", L"KEY_CAMERA_ACCESS_TOGGLE", {7, 6},
       L"KEY_CAMERA_ACCESS_TOGGLE: wirkt als \u201eVerzeichnisliste hoch\u201c, nicht als "
       L"\u201eVerzeichnisliste runter\u201c",
       L"KEY_CAMERA_ACCESS_TOGGLE: wirkt als \u201eVerzeichnisliste hoch\u201c, nicht als 1 weitere"},
      {"three functions", L"KEY_CAMERA_ACCESS_TOGGLE", {2, 7, 6},
       L"KEY_CAMERA_ACCESS_TOGGLE: wirkt als \u201eGew\u00e4hlte abspielen\u201c, nicht als "
       L"\u201eVerzeichnisliste hoch\u201c oder \u201eVerzeichnisliste runter\u201c",
       L"KEY_CAMERA_ACCESS_TOGGLE: wirkt als \u201eGew\u00e4hlte abspielen\u201c, nicht als 2 weitere"},
      {"a digit on three", L"5", {12, 7, 6},
       L"5: wirkt als Ziffer 5, bei Wiederholungen als \u201eLauter\u201c, nicht als \u201eVerzeichnisliste hoch\u201c "
       L"oder \u201eVerzeichnisliste runter\u201c",
       L"5: wirkt als Ziffer 5, bei Wiederholungen als \u201eLauter\u201c, nicht als 2 weitere"},
  };
  Make();
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const Rect size = Scaled(ExpectedClientSize(), dpi);
    RECT suggested{40, 30, 40 + size.width, 30 + size.height};
    ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    const HWND line = Control(id::kButtonMeaning);
    RECT box;
    ::GetClientRect(line, &box);
    for (const LongCase& c : cases) {
      for (int i = 0; i < static_cast<int>(kFunctionCount); ++i) {
        ::SetWindowTextW(Control(id::kFunctionButton + i), L"");
      }
      ShowReceivedKey(c.name);
      for (const int function : c.functions) {
        ::PostMessageW(Control(id::kFunctionButton + function), BM_CLICK, 0, 0);
        PumpWaitingMessages();
      }
      const std::wstring shown = WindowText(line);
      EXPECT_LE(WrappedHeight(line), box.bottom - box.top) << c.behaviour << ": " << Narrow(shown);
      if (c.counted.empty() || shown == c.named) {
        EXPECT_EQ(shown, c.named) << c.behaviour;
      } else {
        // Counted only because the names would not have fitted.
        EXPECT_EQ(shown, c.counted) << c.behaviour;
        ::SetWindowTextW(line, std::wstring(c.named).c_str());
        EXPECT_GT(WrappedHeight(line), box.bottom - box.top) << c.behaviour << ": the names would have fitted";
      }
    }
    const HWND status = Control(id::kWinLircStatus);
    RECT statusBox;
    ::GetClientRect(status, &statusBox);
    std::vector<std::wstring_view> statusTexts{german::status::kModuleWaits};
    for (const WinLircStatusRow& row : kWinLircStatusRows) statusTexts.push_back(row.text);
    for (const std::wstring_view text : statusTexts) {
      EXPECT_LE(TextWidth(status, FontOf(status), text), statusBox.right) << Narrow(std::wstring(text));
    }
  }
}

TEST_F(WindowTest, TabAndShiftTabFollowTheFunctionButtonsThenPathSaveAndDelete) {
  Make();
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(kFunctionCount); ++i) order.push_back(id::kFunctionButton + i);
  order.insert(order.end(), {id::kWinLircPath, id::kSelectWinLirc, id::kSave, id::kKeyDelete});

  ASSERT_EQ(Focused(), order[0]) << "the first function button has the focus when shown";
  for (std::size_t step = 1; step <= order.size(); ++step) {
    Press(VK_TAB);
    EXPECT_EQ(Focused(), order[step % order.size()]) << "Tab " << step;
  }
  for (std::size_t step = 1; step <= 3; ++step) {
    Press(VK_TAB, true);
    EXPECT_EQ(Focused(), order[order.size() - step]) << "Shift+Tab " << step;
  }
}

TEST_F(WindowTest, EnterAndSpacePressTheFocusedButtonWhichIsShownAsTheDefault) {
  Make();
  ShowReceivedKey(L"KEY_OK");
  const HWND third = Control(id::kFunctionButton + 2);
  const HWND fourth = Control(id::kFunctionButton + 3);
  ::SetFocus(third);
  PumpWaitingMessages();
  EXPECT_EQ(::GetWindowLongPtrW(third, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  Press(VK_RETURN);
  EXPECT_EQ(WindowText(third), L"KEY_OK");

  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), fourth);
  EXPECT_EQ(::GetWindowLongPtrW(third, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(::GetWindowLongPtrW(fourth, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  Press(VK_SPACE);
  EXPECT_EQ(WindowText(fourth), L"KEY_OK");
  EXPECT_EQ(WindowText(Control(id::kFunctionButton + 4)), L"") << "only the focused button";

  // Enter on "löschen", then on a function button: it is unassigned.
  ::SetFocus(Control(id::kKeyDelete));
  Press(VK_RETURN);
  EXPECT_EQ(WindowText(Control(id::kReceivedKey)), L"");
  EXPECT_EQ(WindowText(fourth), L"KEY_OK") << "clearing the name changes no button";
  ::SetFocus(fourth);
  Press(VK_RETURN);
  EXPECT_EQ(WindowText(fourth), L"");
}

TEST_F(WindowTest, EscClosesTheWindowLikeTheCloseBox) {
  Make();
  Press(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(window_));
}

TEST_F(WindowTest, FocusComesBackToTheControlThatHadItWhenTheWindowIsActivatedAgain) {
  Make();
  ::SetFocus(Control(id::kSave));
  ::SendMessageW(window_, WM_ACTIVATE, WA_INACTIVE, 0);
  ::SetFocus(nullptr);
  ::SendMessageW(window_, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Focused(), id::kSave);
}

// Stands in for the system's file dialog: notes the name each opening starts
// with, refuses a start name if told to, as Windows may for one it finds
// invalid, and otherwise chooses kChosen.
struct FakeFileDialog {
  static constexpr wchar_t kChosen[] = L"C:\\Neu\\winlirc.exe";
  static inline std::vector<std::wstring> startNames;
  static inline bool refusesAStartName = false;
  static inline DWORD error = 0;
  static BOOL WINAPI Open(OPENFILENAMEW* dialog) {
    startNames.emplace_back(dialog->lpstrFile);
    error = refusesAStartName && dialog->lpstrFile[0] != L'\0' ? FNERR_INVALIDFILENAME : 0;
    if (error != 0) return FALSE;
    ::lstrcpynW(dialog->lpstrFile, kChosen, static_cast<int>(dialog->nMaxFile));
    return TRUE;
  }
  static DWORD WINAPI LastError() { return error; }
};

// Answers every message box this process shows while it lives, so that a
// fault which shows one fails the test rather than waiting for a user.
class MessageBoxCloser {
 public:
  MessageBoxCloser()
      : thread_([this] {
          PollUntil(
              [this] {
                for (HWND box : testing::TopWindowsOf(::GetCurrentProcessId(), L"#32770")) {
                  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                }
                return done_.load();
              },
              std::chrono::minutes(5));
        }) {}
  ~MessageBoxCloser() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST_F(WindowTest, TheFileDialogStartsOnThePathShownAndOpensEmptyWhereItRefusesThatPath) {
  Make();
  const MessageBoxCloser closer;
  const struct {
    const char* behaviour;
    bool refusesAStartName;
    std::wstring shown;
    std::vector<std::wstring> startNames;
  } cases[] = {
      {"on the path shown", false, L"C:\\WinLIRC\\winlirc.exe", {L"C:\\WinLIRC\\winlirc.exe"}},
      {"none shown yet: an empty name", false, L"", {L""}},
      {"a path it refuses: again, with an empty name", true, L"C:\\a<b>\\winlirc.exe",
       {L"C:\\a<b>\\winlirc.exe", L""}},
  };
  const FileDialogFunctions fake{&FakeFileDialog::Open, &FakeFileDialog::LastError, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    FakeFileDialog::startNames.clear();
    FakeFileDialog::refusesAStartName = c.refusesAStartName;
    EXPECT_EQ(ChooseWinLircProgram(window_, c.shown, fake), std::optional<std::wstring>(FakeFileDialog::kChosen));
    EXPECT_EQ(FakeFileDialog::startNames, c.startNames);
  }
}

}  // namespace
}  // namespace tastwerk
