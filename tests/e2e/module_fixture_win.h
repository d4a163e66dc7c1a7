// What the end-to-end tests share: a clean per-user folder, the program
// started as the host or a user starts it, WinLIRC stand-ins, and a way to
// read the program's controls from outside.
#pragma once

#include "config/ini_file_win.h"
#include "config/settings.h"
#include "host/host_window_win.h"
#include "ui/layout.h"
#include "util/failed_check.h"
#include "util/file_path.h"
#include "util/timings.h"
#include "winlirc/process_system_win.h"
#include "winlirc/supervision.h"

#include "child_process_win.h"
#include "narrow.h"
#include "reference_host_win.h"
#include "test_files_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <chrono>
#include <compare>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tastwerk {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::PollUntil;
using testing::ReferenceHost;


// The host watch looks every timing::kHostWatch, so the program ends within
// that of the host's window being gone; one second more for a loaded machine.
inline constexpr double kEndsAfterHostGoneSeconds = timing::kHostWatch.count() / 1000.0 + 1;

inline std::wstring ControlText(HWND window, int id) {
  wchar_t text[512] = {};
  ::SendMessageW(::GetDlgItem(window, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

struct MessageBoxSearch {
  DWORD processId;
  HWND box;
};

inline BOOL CALLBACK TakeMessageBoxOf(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<MessageBoxSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (owner != search.processId || std::wstring(className) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  search.box = window;
  return FALSE;
}

// A message box of `processId`: a visible top-level dialog of its own.
inline HWND MessageBoxOf(DWORD processId) {
  MessageBoxSearch search{processId, nullptr};
  ::EnumWindows(TakeMessageBoxOf, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

// The box `process` shows, or null once it has ended without showing one.
inline HWND WaitForMessageBoxOrEnd(const ChildProcess& process) {
  HWND box = nullptr;
  PollUntil([&] { return (box = MessageBoxOf(process.id())) || !process.IsRunning(); }, 60s);
  return box;
}

inline std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  ::SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return text;
}

// The message: the one static control of the box that holds a text (the
// other one holds the icon).
inline std::wstring MessageBoxText(HWND box) {
  std::wstring message;
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    ::GetClassNameW(child, className, 16);
    if (_wcsicmp(className, L"Static") == 0 && !WindowText(child).empty()) message += WindowText(child);
  }
  return message;
}

// Closes a message box as its OK button would.
inline void CloseBox(HWND box) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    moduleDir_ = GetSpecialFolder(CSIDL_APPDATA) + L"\\Klangbolt 6\\Module";
    std::filesystem::remove_all(std::filesystem::path(moduleDir_));
    std::filesystem::create_directories(std::filesystem::path(moduleDir_));
    server_ = testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", folder_.File(L"winlirc.log").c_str());
  }
  void TearDown() override {
    ExpectNoFailedCheck();
    tastwerk_.reset();
    while (IsProcessRunning(processes_, L"winlirc.exe")) KillProcess(processes_, L"winlirc.exe");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_SCRIPT", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
    std::filesystem::remove_all(std::filesystem::path(moduleDir_));
  }

  std::wstring SettingsFile() const { return moduleDir_ + L"\\Fernbedienung.ini"; }

  void Configure(const std::wstring& winLircPath, KeyMap keys = {}) {
    ASSERT_TRUE(WriteSettings(ini_, SettingsFile(), {.winLircPath = winLircPath, .keyMap = keys}));
  }

  // The diagnostic log: where it goes, and the one key that turns it on.
  std::wstring LogFile() const { return moduleDir_ + L"\\Tastwerk.log"; }
  void TurnOnLog() { ASSERT_TRUE(ini_.Write(SettingsFile(), L"Diagnose", L"Protokoll", L"1")); }

  // A copy of the protocol server where a user would keep WinLIRC.
  std::wstring InstallWinLirc() {
    const std::wstring folder = folder_.File(L"WinLIRC Test");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring exe = folder + L"\\winlirc.exe";
    EXPECT_TRUE(::CopyFileW(server_.c_str(), exe.c_str(), FALSE));
    return exe;
  }

  // Where the user thinks WinLIRC is, a text file by WinLIRC's name: there
  // to be found, but no program the system will start.
  std::wstring InstallNoProgram() {
    const std::wstring exe = folder_.File(L"winlirc.exe");
    std::ofstream(std::filesystem::path(exe), std::ios::binary) << "WinLIRC is not here.\r\n";
    return exe;
  }

  // The protocol server, started by the test and fed through its input.
  ChildProcess StartServer() {
    ChildProcess::Started server = ChildProcess::TryStart(L"\"" + server_ + L"\" --stdin", true);
    EXPECT_TRUE(server.process) << server.failure;
    return std::move(*server.process);
  }

  // A check that stopped the program fails the test, even one that took the
  // program's end for what it waited for; the program's report, with the
  // call's name, stands on standard error before this.
  void ExpectNoFailedCheck() {
    if (!tastwerk_ || tastwerk_->IsRunning()) return;
    EXPECT_NE(tastwerk_->WaitForExit(0ms), static_cast<DWORD>(kFailedCheckExitCode))
        << "tastwerk.exe stopped at a failed check; its report above names the call";
  }

  void StartTastwerk(const std::wstring& arguments) {
    ExpectNoFailedCheck();
    const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
    ChildProcess::Started tastwerk = ChildProcess::TryStart(L"\"" + exe + L"\" " + arguments);
    tastwerk_ = std::move(tastwerk.process);
    ASSERT_TRUE(tastwerk_) << tastwerk.failure;
  }

  // Tastwerk started as a user starts it: its settings window once shown,
  // which is after start-up has read the settings; null if it never is.
  HWND StartSettingsWindow() {
    StartTastwerk(L"");
    const HWND window = WaitForWindow();
    if (!window || !PollUntil([&] { return ::IsWindowVisible(window) != FALSE; }, 30s)) return nullptr;
    return window;
  }

  // The window exists in both modes; hidden in module mode.
  HWND WaitForWindow() {
    HWND window = nullptr;
    PollUntil([&] { return (window = ::FindWindowW(L"TastwerkEinstellungen", L"Tastwerk - Einstellungen")); }, 60s);
    return window;
  }

  bool WinLircRuns() { return IsProcessRunning(processes_, L"winlirc.exe"); }

  // WinLIRC running before Tastwerk starts, as the user started it.
  std::optional<ChildProcess> StartWinLircBefore(const std::wstring& exe) {
    ChildProcess::Started winlirc = ChildProcess::TryStart(L"\"" + exe + L"\"");
    EXPECT_TRUE(winlirc.process) << winlirc.failure;
    EXPECT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
    return std::move(winlirc.process);
  }

  // The usual module run: a host whose window empties after `clearAfter`,
  // Tastwerk started with "/Mod" and registered, and our protocol server
  // with Tastwerk connected to it. Check HasFatalFailure() after it.
  void StartConnectedModule(KeyMap keys = {}, const std::wstring& clearAfter = L"0") {
    Configure(L"", std::move(keys));
    host_.emplace(ReferenceHost::Options{clearAfter, true});
    winlirc_ = StartServer();
    StartTastwerk(L"/Mod");
    ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
    ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));
  }

  testing::TempFolder folder_;
  std::wstring moduleDir_;
  std::wstring server_;
  ProfileIniStore ini_;
  Win32ProcessSystem processes_;
  std::optional<ChildProcess> tastwerk_;
  std::optional<ReferenceHost> host_;    // set by StartConnectedModule
  std::optional<ChildProcess> winlirc_;  // set by StartConnectedModule
};

inline std::string Frame(const std::vector<std::string>& records, const std::string& payload) {
  // The box handle the module sent in its first frame.
  const std::string& first = records.at(0);
  return first.substr(0, first.find('|') + 1) + payload;
}

// Presses that carry their own number, so that a text that came twice or out
// of turn shows. A button name that reads as a number from 0 to 9 goes to
// the host as a digit under its own name, and "17e-12" is such a number:
// press 17 of batch 2. The stand-in's command for `count` of them, each in
// a send of its own.
inline std::string NumberedPresses(int batch, int count) {
  return "repeat " + std::to_string(count) + " 0000000000000002 00 {i}e-" + std::to_string(10 + batch) + " demo\\n";
}

struct PressNumber {
  int batch = 0;
  int index = 0;
  auto operator<=>(const PressNumber&) const = default;
};

inline std::optional<PressNumber> NumberOfPress(const std::string& record) {
  const std::string digit = "|CtrlNumberClick|";
  const std::size_t at = record.find(digit);
  if (at == std::string::npos) return std::nullopt;
  PressNumber number;
  int exponent = 0;
  char more = 0;
  if (std::sscanf(record.c_str() + at + digit.size(), "%de-%d%c", &number.index, &exponent, &more) != 2) {
    return std::nullopt;
  }
  number.batch = exponent - 10;
  return number;
}

// The texts the host received, without what it said itself ("S ...").
inline std::vector<std::string> TextsReceived(const std::vector<std::string>& records) {
  std::vector<std::string> texts;
  for (const std::string& record : records) {
    if (record.starts_with("T ") || record.starts_with("O ")) texts.push_back(record);
  }
  return texts;
}

// What is wrong with the texts after "Register", which should be numbered
// presses each later than the one before (none twice, none out of turn,
// though some may be missing); empty when nothing is.
inline std::string FirstPressOutOfTurn(const std::vector<std::string>& texts) {
  std::optional<PressNumber> last;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const std::optional<PressNumber> number = NumberOfPress(texts[i]);
    if (!number) return "text " + std::to_string(i) + " is no numbered press: " + texts[i];
    if (last && !(*last < *number)) {
      return "text " + std::to_string(i) + " came after a later one, or again: " + texts[i];
    }
    last = number;
  }
  return {};
}

inline std::size_t PressesOfBatch(const std::vector<std::string>& texts, int batch) {
  std::size_t count = 0;
  for (const std::string& text : texts) {
    const std::optional<PressNumber> number = NumberOfPress(text);
    if (number && number->batch == batch) ++count;
  }
  return count;
}

}  // namespace tastwerk
