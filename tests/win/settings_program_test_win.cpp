// The real tastwerk.exe under Wine, driven from here as a user would:
// assigning, saving, the questions it asks, the keys in its own message loop,
// and choosing WinLIRC in the file dialog.
#include "copies/copy_messages_win.h"
#include "texts/german.h"
#include "ui/layout.h"
#include "util/ansi_win.h"
#include "util/file_path.h"
#include "util/windows_win.h"
#include "winlirc/process_system_win.h"
#include "winlirc/supervision.h"

#include "child_process_win.h"
#include "test_files_win.h"
#include "window_driver_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <shlobj.h>

namespace tastwerk {
namespace {

using testing::ChildProcess;
using testing::ClassOf;
using testing::ContentOf;
using testing::FilesIn;
using testing::PollUntil;
using testing::TempFolder;
using testing::WriteWholeFile;
namespace id = control_id;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = testing::PathFromEnvironment(L"TASTWERK_EXE");
    ASSERT_FALSE(exe_.empty()) << "TASTWERK_EXE names tastwerk.exe";
    const std::wstring appData = GetSpecialFolder(CSIDL_APPDATA);
    ASSERT_FALSE(appData.empty());
    klangbolt_ = appData + L"\\Klangbolt 6";
    moduleDir_ = klangbolt_ + L"\\Module";
    file_ = moduleDir_ + L"\\Fernbedienung.ini";
    std::filesystem::remove_all(std::filesystem::path(klangbolt_));
    std::filesystem::create_directories(std::filesystem::path(moduleDir_));
  }
  void TearDown() override {
    program_.reset();
    std::filesystem::remove_all(std::filesystem::path(klangbolt_));
  }

  void WriteSettings(const std::string& content) { WriteWholeFile(file_, content); }
  std::string Settings() { return ContentOf(file_); }

  void Start() {
    program_ = ChildProcess::Start(L"\"" + exe_ + L"\"");
    ASSERT_TRUE(program_);
    window_ = testing::WaitForWindow(program_->id(), kCopyWindowClass, german::kWindowTitle);
    ASSERT_TRUE(window_) << "the settings window did not come up";
  }
  HWND Control(int controlId) const { return ::GetDlgItem(window_, controlId); }
  std::wstring Text(int controlId) const { return testing::TextOf(Control(controlId)); }
  void ClickOn(int controlId) { testing::Click(Control(controlId)); }
  // Opens the file dialog with "..." and chooses `path` in it: the dialog,
  // or null when it did not open or took no name.
  HWND ChooseWinLirc(const std::wstring& path);
  bool WaitForText(int controlId, const std::wstring& text) {
    return PollUntil([&] { return Text(controlId) == text; }, testing::kUiDeadline);
  }
  // The window takes input again: whatever it showed modally is gone.
  bool WaitUntilIdle() {
    return PollUntil(
        [&] { return ::IsWindowEnabled(window_) && testing::TopWindowsOf(program_->id(), L"#32770").empty(); },
        testing::kUiDeadline);
  }

  std::wstring exe_, klangbolt_, moduleDir_, file_;
  std::optional<ChildProcess> program_;
  HWND window_ = nullptr;
};

// A message box as the user sees it.
struct Box {
  HWND window = nullptr;
  std::wstring title, text;
  std::set<int> buttons;
  int defaultButton = 0;
};

Box Inspect(HWND box) {
  Box seen{box, testing::TextOf(box), L"", {}, 0};
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring kind = ClassOf(child);
    if (::lstrcmpiW(kind.c_str(), L"Button") == 0) {
      seen.buttons.insert(::GetDlgCtrlID(child));
      if ((::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        seen.defaultButton = ::GetDlgCtrlID(child);
      }
    } else if (::lstrcmpiW(kind.c_str(), L"Static") == 0) {
      const std::wstring text = testing::TextOf(child);
      if (text.size() > seen.text.size()) seen.text = text;
    }
  }
  return seen;
}

constexpr char kOtherSettings[] =
    "[Anderes]\r\nx=1\r\n[Tasten]\r\nBeenden=OLD\r\nExtra=bleibt\r\n[Programm]\r\nWinLIRC=C:\\WinLIRC\\winlirc.exe\r\n";

TEST_F(ProgramTest, AssignedNamesAreSavedAndTheQuestionAfterwardsEndsOnYesOnly) {
  WriteSettings(kOtherSettings);
  Start();
  EXPECT_EQ(Text(id::kFunctionButton), L"OLD");
  EXPECT_EQ(Text(id::kWinLircPath), L"C:\\WinLIRC\\winlirc.exe");

  // One received name, three buttons (the first, one between, the last):
  // all three take it.
  ASSERT_TRUE(testing::SetTextOf(Control(id::kReceivedKey), L"Lautst\u00e4rke+"));
  const int last = static_cast<int>(kFunctionCount) - 1;
  for (int index : {0, 5, last}) ClickOn(id::kFunctionButton + index);
  for (int index : {0, 5, last}) EXPECT_TRUE(WaitForText(id::kFunctionButton + index, L"Lautst\u00e4rke+")) << index;
  // "löschen", then a button: that one is unassigned, nothing else changes.
  ClickOn(id::kKeyDelete);
  EXPECT_TRUE(WaitForText(id::kReceivedKey, L""));
  ClickOn(id::kFunctionButton + 5);
  EXPECT_TRUE(WaitForText(id::kFunctionButton + 5, L""));
  EXPECT_EQ(Text(id::kFunctionButton), L"Lautst\u00e4rke+");

  for (const int answer : {IDNO, IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    ClickOn(id::kSave);
    const Box box = Inspect(testing::WaitForDialog(program_->id()));
    ASSERT_TRUE(box.window) << "every save asks";
    EXPECT_EQ(box.title, L"Einstellungen gespeichert");
    EXPECT_EQ(box.text, L"Einstellungen wurden gespeichert. Programm jetzt beenden?");
    EXPECT_EQ(box.buttons, (std::set<int>{IDYES, IDNO}));
    EXPECT_EQ(box.defaultButton, IDYES);
    EXPECT_FALSE(::IsWindowEnabled(window_)) << "the question is modal";

    const std::string saved = Settings();
    EXPECT_EQ(saved.find("[Anderes]\r\nx=1\r\n[Tasten]\r\nBeenden=Lautst\xe4rke+\r\nExtra=bleibt\r\n"), 0u) << saved;
    EXPECT_NE(saved.find("Speichern=\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Leiser=Lautst\xe4rke+\r\n[Programm]\r\nWinLIRC=C:\\WinLIRC\\winlirc.exe\r\n"),
              std::string::npos)
        << saved;

    testing::Click(::GetDlgItem(box.window, answer));
    if (answer == IDNO) {
      ASSERT_TRUE(WaitUntilIdle());
      EXPECT_TRUE(program_->IsRunning());
      EXPECT_TRUE(::IsWindowVisible(window_));
    }
  }
  EXPECT_EQ(program_->WaitForExit(testing::kUiDeadline), 0u);
  EXPECT_EQ(FilesIn(moduleDir_), std::set<std::wstring>{L"Fernbedienung.ini"}) << "no copy is left behind";
}

TEST_F(ProgramTest, ASaveIntoAMissingFolderSaysSoAsksNothingAndCreatesNothing) {
  WriteSettings(kOtherSettings);
  Start();
  // The folder goes away while the window is open.
  std::filesystem::remove_all(std::filesystem::path(moduleDir_));
  ClickOn(id::kSave);
  const Box box = Inspect(testing::WaitForDialog(program_->id()));
  ASSERT_TRUE(box.window);
  EXPECT_EQ(box.title, L"Einstellungen nicht gespeichert");
  EXPECT_EQ(box.text.rfind(L"Die Einstellungen konnten nicht gespeichert werden.", 0), 0u);
  EXPECT_NE(box.text.find(file_), std::wstring::npos) << "names the file";
  EXPECT_NE(box.text.find(L"Grund: "), std::wstring::npos) << "and the system's reason";
  EXPECT_EQ(box.buttons, std::set<int>{IDOK});

  testing::Click(::GetDlgItem(box.window, IDOK));
  ASSERT_TRUE(WaitUntilIdle()) << "no question follows";
  EXPECT_TRUE(program_->IsRunning());
  EXPECT_TRUE(::IsWindowVisible(window_));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(moduleDir_)));
}

// The keys a user presses reach the controls through the program's own
// message loop, not only through a wait's pump as in the window tests above.
// Each key goes to the control that has the focus, as the keyboard sends it.
TEST_F(ProgramTest, TabEnterSpaceAndEscWorkInTheProgramsMessageLoop) {
  WriteSettings(kOtherSettings);
  Start();
  const auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window_, nullptr), &info) ? info.hwndFocus : nullptr;
  };
  const auto press = [&](UINT key) {
    const HWND focus = focused();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
  };
  const auto focusComesTo = [&](int controlId) {
    return PollUntil([&] { return focused() == Control(controlId); }, testing::kUiDeadline);
  };
  ASSERT_TRUE(focusComesTo(id::kFunctionButton)) << "the first function button has the focus when shown";

  press(VK_TAB);
  ASSERT_TRUE(focusComesTo(id::kFunctionButton + 1));
  ASSERT_TRUE(testing::SetTextOf(Control(id::kReceivedKey), L"KEY_OK"));
  press(VK_RETURN);
  EXPECT_TRUE(WaitForText(id::kFunctionButton + 1, L"KEY_OK"));

  press(VK_TAB);
  ASSERT_TRUE(focusComesTo(id::kFunctionButton + 2));
  press(VK_SPACE);
  EXPECT_TRUE(WaitForText(id::kFunctionButton + 2, L"KEY_OK"));
  EXPECT_EQ(Text(id::kFunctionButton + 3), L"") << "only the focused button";

  press(VK_ESCAPE);
  EXPECT_EQ(program_->WaitForExit(testing::kUiDeadline), 0u) << "Esc ends the program as the close box does";
}

// The file dialog's own controls, the same under Windows and Wine.
constexpr int kFileTypes = 1136;  // cmb1
constexpr int kFileName = 1148;   // cmb13

// Where the file dialog takes a typed file name.
HWND ChosenNameBox(HWND dialog) {
  const HWND combo = ::FindWindowExW(::GetDlgItem(dialog, kFileName), nullptr, L"ComboBox", nullptr);
  return ::FindWindowExW(combo, nullptr, L"Edit", nullptr);
}

HWND ProgramTest::ChooseWinLirc(const std::wstring& path) {
  ClickOn(id::kSelectWinLirc);
  const HWND dialog = testing::WaitForDialog(program_->id());
  if (!dialog || !testing::SetTextOf(ChosenNameBox(dialog), path)) return nullptr;
  testing::Click(::GetDlgItem(dialog, IDOK));
  return dialog;
}

std::vector<std::wstring> ComboEntries(HWND combo) {
  std::vector<std::wstring> entries;
  DWORD_PTR count = 0;
  ::SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10'000, &count);
  for (WPARAM i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10'000, &length);
    entries.emplace_back(text, length);
  }
  return entries;
}

// A stand-in for WinLIRC under a name nothing else uses, by default in a
// folder with blanks and an umlaut; whatever runs of it is ended with the test.
class StandInWinLirc {
 public:
  explicit StandInWinLirc(const std::wstring& folderName = L"Fernbedienung f\u00fcr Tastwerk") {
    const std::wstring chosenFolder = folder_.File(folderName);
    ::CreateDirectoryW(chosenFolder.c_str(), nullptr);
    path_ = chosenFolder + L"\\" + kName;
    installed_ = ::CopyFileW(testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER").c_str(), path_.c_str(), TRUE);
  }
  ~StandInWinLirc() { End(); }
  bool installed() const { return installed_; }
  const std::wstring& path() const { return path_; }
  bool Runs() { return IsProcessRunning(processes_, kName); }
  void End() {
    while (Runs()) KillProcess(processes_, kName);
  }

 private:
  static constexpr wchar_t kName[] = L"winlirc-gewaehlt.exe";
  TempFolder folder_;
  std::wstring path_;
  bool installed_ = false;
  Win32ProcessSystem processes_;
};

std::string SettingsWithWinLirc(const std::wstring& path) {
  return "[Tasten]\r\nBeenden=OLD\r\n[Programm]\r\nWinLIRC=" + ToAnsi(path) + "\r\n";
}

TEST_F(ProgramTest, TheFileDialogOffersApplicationsOnlyAndCancellingItChangesNothing) {
  StandInWinLirc winLirc;
  ASSERT_TRUE(winLirc.installed());
  WriteSettings(SettingsWithWinLirc(winLirc.path()));
  Start();
  // Start-up started it; gone now, it shows whether the dialog starts it.
  ASSERT_TRUE(PollUntil([&] { return winLirc.Runs(); }, testing::kUiDeadline));
  winLirc.End();

  ClickOn(id::kSelectWinLirc);
  const HWND dialog = testing::WaitForDialog(program_->id());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(ComboEntries(::GetDlgItem(dialog, kFileTypes)), std::vector<std::wstring>{L"Anwendungen"});
  testing::Click(::GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Text(id::kWinLircPath), winLirc.path());
  EXPECT_FALSE(winLirc.Runs()) << "nothing is started after a cancel";

  // And the path that stayed is the one a save writes.
  ClickOn(id::kSave);
  const HWND question = testing::WaitForDialog(program_->id());
  ASSERT_TRUE(question);
  EXPECT_NE(Settings().find("[Programm]\r\nWinLIRC=" + ToAnsi(winLirc.path()) + "\r\n"), std::string::npos)
      << Settings();
  testing::Click(::GetDlgItem(question, IDNO));
  EXPECT_TRUE(WaitUntilIdle());
}

TEST_F(ProgramTest, AChosenProgramShowsItsPathIsStartedAndIsWhatASaveWrites) {
  StandInWinLirc winLirc;
  ASSERT_TRUE(winLirc.installed());
  WriteSettings(kOtherSettings);
  Start();
  const HWND dialog = ChooseWinLirc(winLirc.path());
  ASSERT_TRUE(dialog);

  EXPECT_TRUE(WaitForText(id::kWinLircPath, winLirc.path()));
  EXPECT_TRUE(PollUntil([&] { return winLirc.Runs(); }, testing::kUiDeadline)) << "the chosen program is started";
  ClickOn(id::kSave);
  const HWND question = testing::WaitForDialog(program_->id());
  ASSERT_TRUE(question);
  const std::string path = ToAnsi(winLirc.path());
  EXPECT_NE(Settings().find("[Programm]\r\nWinLIRC=" + path + "\r\n"), std::string::npos) << Settings();
  EXPECT_NE(path.find("f\xfcr"), std::string::npos) << "one byte for the umlaut";
  testing::Click(::GetDlgItem(question, IDNO));
  EXPECT_TRUE(WaitUntilIdle());
}

// "..." opens on the program the window shows, loaded at start or chosen
// since: OK on the name it offers keeps that program.
TEST_F(ProgramTest, TheFileDialogOpensOnTheProgramChosenLast) {
  StandInWinLirc loaded(L"Geladen");
  StandInWinLirc chosen(L"Gew\u00e4hlt");
  ASSERT_TRUE(loaded.installed() && chosen.installed());
  WriteSettings(SettingsWithWinLirc(loaded.path()));
  Start();
  const auto openAndTakeWhatItOffers = [&]() -> std::wstring {
    ClickOn(id::kSelectWinLirc);
    const HWND dialog = testing::WaitForDialog(program_->id());
    if (!dialog) return L"<no dialog>";
    const std::wstring offered = testing::TextOf(ChosenNameBox(dialog));
    testing::Click(::GetDlgItem(dialog, IDOK));
    return offered;
  };

  EXPECT_EQ(openAndTakeWhatItOffers(), L"winlirc-gewaehlt.exe") << "the loaded one";
  ASSERT_TRUE(WaitUntilIdle()) << "the dialog took the name it offered";
  EXPECT_EQ(Text(id::kWinLircPath), loaded.path()) << "in the loaded one's folder";

  ASSERT_TRUE(ChooseWinLirc(chosen.path()));
  ASSERT_TRUE(WaitForText(id::kWinLircPath, chosen.path()));
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(openAndTakeWhatItOffers(), L"winlirc-gewaehlt.exe") << "the one chosen last";
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Text(id::kWinLircPath), chosen.path()) << "in its folder, not the loaded one's";
}

TEST_F(ProgramTest, AProgramWhosePathTheSettingsFileCannotHoldIsRefused) {
  // Cyrillic, which the ANSI code page of a German (or this) system lacks.
  StandInWinLirc winLirc(L"\u041f\u0443\u043b\u044c\u0442");
  ASSERT_TRUE(winLirc.installed());
  WriteSettings(kOtherSettings);
  Start();
  const HWND dialog = ChooseWinLirc(winLirc.path());
  ASSERT_TRUE(dialog);

  const Box box = Inspect(testing::WaitForDialog(program_->id(), dialog));
  ASSERT_TRUE(box.window);
  EXPECT_NE(box.text.find(winLirc.path()), std::wstring::npos) << "names the path";
  EXPECT_EQ(box.buttons, std::set<int>{IDOK});
  testing::Click(::GetDlgItem(box.window, IDOK));
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Text(id::kWinLircPath), L"C:\\WinLIRC\\winlirc.exe");
  EXPECT_FALSE(winLirc.Runs());
}

}  // namespace
}  // namespace tastwerk
