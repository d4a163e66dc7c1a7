// What the end-to-end tests share: a clean per-user folder, the program
// started as the host or a user starts it, WinLIRC stand-ins, and a way to
// read the program's controls from outside.
#pragma once

#include "config/ini_file_win.h"
#include "config/settings.h"
#include "host/host_window_win.h"
#include "ui/layout.h"
#include "winlirc/process_system_win.h"
#include "winlirc/supervision.h"

#include "child_process_win.h"
#include "reference_host_win.h"
#include "test_files_win.h"
#include "util/windows_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tastwerk {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::PollUntil;
using testing::ReferenceHost;

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The host watch looks every 5 s, so the program ends within that of the
// host's window being gone; one second more for a loaded machine.
inline constexpr double kEndsAfterHostGoneSeconds = 6;

inline std::wstring ControlText(HWND window, int id) {
  wchar_t text[512] = {};
  ::SendMessageW(::GetDlgItem(window, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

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
    tastwerk_.reset();
    while (IsProcessRunning(processes_, L"winlirc.exe")) KillProcess(processes_, L"winlirc.exe");
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_LOG", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_SCRIPT", nullptr);
    ::SetEnvironmentVariableW(L"WINLIRC_SERVER_START_LOG", nullptr);
    std::filesystem::remove_all(std::filesystem::path(moduleDir_));
  }

  std::wstring SettingsFile() const { return moduleDir_ + L"\\Fernbedienung.ini"; }

  void Configure(const std::wstring& winLircPath, KeyMap keys = {}) {
    ASSERT_TRUE(WriteSettings(ini_, SettingsFile(), keys, winLircPath));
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
    std::optional<ChildProcess> server = ChildProcess::Start(L"\"" + server_ + L"\" --stdin", true);
    EXPECT_TRUE(server);
    return std::move(*server);
  }

  void StartTastwerk(const std::wstring& arguments) {
    const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
    tastwerk_ = ChildProcess::Start(L"\"" + exe + L"\" " + arguments);
    ASSERT_TRUE(tastwerk_);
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
    std::optional<ChildProcess> winlirc = ChildProcess::Start(L"\"" + exe + L"\"");
    EXPECT_TRUE(winlirc);
    EXPECT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
    return winlirc;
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

}  // namespace tastwerk
