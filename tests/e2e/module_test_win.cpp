// The whole program under Wine, started the way the host and a user start it,
// against the reference host and the WinLIRC-protocol server: start-up in both
// run modes, the single-instance rule, every way of ending, and reconnecting.
#include "module_fixture_win.h"

#include "copies/run_mode_mark_win.h"
#include "util/unique_handle_win.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace tastwerk {
namespace {

using ModuleTest = ModuleFixture;
// The cases that also run with the host and WinLIRC of the other bitness's
// build; tests/e2e/CMakeLists.txt picks them by this suite's name.
using CrossBitness = ModuleFixture;

TEST_F(CrossBitness, RegistersOnceAndFirstThenForwardsPressesInOrder) {
  ReferenceHost host({L"never", true});
  ASSERT_NE(host.handle(), 0);
  // The host still holds a text, so "Register" has to wait for it.
  ::SendMessageA(HwndFromHandle32(host.handle()), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("busy"));
  KeyMap keys;
  keys[12] = L"VOL_UP";
  Configure(L"", keys);
  ChildProcess server = StartServer();
  StartTastwerk(L"/Mod");
  ASSERT_TRUE(server.WriteLine("wait-clients 1"));
  ASSERT_TRUE(server.WriteLine("send 0000000000000001 00 VOL_UP demo\\n0000000000000002 00 7 demo\\n"));
  ASSERT_TRUE(server.WriteLine("send 0000000000000001 01 VOL_UP demo\\n"));
  ASSERT_TRUE(host.Tell("clear-after 0"));

  const std::vector<std::string> records = host.WaitForRecords(5);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0], "T busy");
  const std::string box = records[1].substr(2, records[1].find('|') - 1);
  EXPECT_EQ(records[1].substr(2), box + "Register");
  EXPECT_EQ(records[2].substr(2), box + "CtrlLauter");
  EXPECT_EQ(records[3].substr(2), box + "CtrlNumberClick|7");
  EXPECT_EQ(records[4].substr(2), box + "CtrlLauter");
  EXPECT_TRUE(tastwerk_->IsRunning());
}

// The main job once through, as the host runs the module: Register, a press
// of a function that follows repeats and of one that does not, each with a
// repeat, a digit, and "AppClose", which ends the program and the WinLIRC it
// started. tests/release runs this case against the tastwerk.exe of each
// download, by its suite's name.
using ModuleSmoke = ModuleFixture;
TEST_F(ModuleSmoke, RegistersActsOnEachRepeatRuleAndADigitAndAppCloseEndsItWithTheWinLircItStarted) {
  KeyMap keys;
  keys[12] = L"VOL_UP";  // "Lauter" follows every event of a press
  keys[4] = L"STOP";     // "Stop" acts on the first one only
  Configure(InstallWinLirc(), keys);
  // The last press comes after every line that must send nothing, so all
  // of them have been read once it has arrived.
  const std::wstring script = folder_.File(L"presses.txt");
  testing::WriteWholeFile(script,
                          "wait-clients 1\n"
                          "send 0000000000000001 00 VOL_UP demo\\n\n"
                          "send 0000000000000001 01 VOL_UP demo\\n\n"
                          "send 0000000000000003 00 STOP demo\\n\n"
                          "send 0000000000000003 01 STOP demo\\n\n"
                          "send 0000000000000007 00 7 demo\\n\n"
                          "send 0000000000000007 01 7 demo\\n\n"
                          "send 0000000000000003 00 STOP demo\\n\n");
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_SCRIPT", script.c_str());
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_FALSE(HasFatalFailure()) << "tastwerk.exe did not start";

  const std::vector<std::string> records = host.WaitForRecords(6);
  ASSERT_EQ(records.size(), 6u) << "Register and five texts";
  EXPECT_EQ(records, (std::vector<std::string>{Frame(records, "Register"), Frame(records, "CtrlLauter"),
                                               Frame(records, "CtrlLauter"), Frame(records, "CtrlStop"),
                                               Frame(records, "CtrlNumberClick|7"), Frame(records, "CtrlStop")}));
  EXPECT_TRUE(WinLircRuns()) << "started by Tastwerk";

  ASSERT_TRUE(host.Say("AppClose"));
  EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  EXPECT_FALSE(WinLircRuns()) << "closed by Tastwerk, which had started it";
  EXPECT_EQ(host.Records().size(), 6u) << "nothing after AppClose";
}

TEST_F(ModuleTest, WithoutAHostWindowItEndsAtOnceAndLeavesTheWinLircItStarted) {
  const std::wstring winlirc = InstallWinLirc();
  for (const char* hostIni : {"", "[Einstellungen]\r\nAppCommPort=\r\n", "stale"}) {
    Configure(winlirc);
    std::string content = hostIni;
    if (content == "stale") {
      ReferenceHost gone({L"0", true});
      ASSERT_TRUE(gone.Quit());  // leaves its handle in Module.ini
    } else if (!content.empty()) {
      std::ofstream(std::filesystem::path(moduleDir_ + L"\\Module.ini"), std::ios::binary) << content;
    }
    StartTastwerk(L"/Mod");
    EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u) << hostIni;
    EXPECT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s)) << "WinLIRC keeps running: " << hostIni;
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

struct CloseCase {
  const char* behaviour;
  bool winLircRunsBefore;
  bool configureWinLirc;
  bool expectWinLircAfter;
};

constexpr CloseCase kCloseCases[] = {
    {"WinLIRC ran before: it keeps running", true, true, true},
    {"we started WinLIRC: it is closed", false, true, false},
    {"no WinLIRC chosen: nothing is closed", true, false, true},
};

TEST_F(CrossBitness, AppCloseEndsTheModuleAndClosesOnlyAWinLircItStarted) {
  const std::wstring winlirc = InstallWinLirc();
  for (const CloseCase& c : kCloseCases) {
    Configure(c.configureWinLirc ? winlirc : L"");
    std::optional<ChildProcess> before;
    if (c.winLircRunsBefore) before = StartWinLircBefore(winlirc);
    ReferenceHost host({L"0", true});
    StartTastwerk(L"/Mod");
    ASSERT_EQ(host.WaitForRecords(1).size(), 1u) << c.behaviour;
    ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s)) << c.behaviour;

    ASSERT_TRUE(host.Say("AppClose"));
    EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u) << c.behaviour;
    EXPECT_EQ(WinLircRuns(), c.expectWinLircAfter) << c.behaviour;
    EXPECT_EQ(host.Records().size(), 1u) << "nothing but Register, " << c.behaviour;
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

// The settings window has the same input box, and "AppClose" in it ends the
// program just the same. Nothing is sent to a host in settings mode, so no
// host answers; the test writes the text into the box as a host would.
TEST_F(ModuleTest, AppCloseInTheSettingsWindowEndsItAndClosesOnlyAWinLircItStarted) {
  const std::wstring winlirc = InstallWinLirc();
  for (const CloseCase& c : kCloseCases) {
    Configure(c.configureWinLirc ? winlirc : L"");
    std::optional<ChildProcess> before;
    if (c.winLircRunsBefore) before = StartWinLircBefore(winlirc);
    const HWND window = StartSettingsWindow();
    ASSERT_TRUE(window) << c.behaviour;
    ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s)) << c.behaviour;

    const HWND box = ::GetDlgItem(window, control_id::kAppComm);
    ASSERT_TRUE(box) << c.behaviour;
    // Answered once the program has acted on it; a hung program fails the
    // test instead of holding it up.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("AppClose"), SMTO_NORMAL, 30'000, &answer);
    // The next case cannot start while this copy still runs.
    ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u) << c.behaviour;
    EXPECT_EQ(WinLircRuns(), c.expectWinLircAfter) << c.behaviour;
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
  }
}

TEST_F(ModuleTest, OtherTextsFromTheHostAreTakenAndDropped) {
  Configure(L"");
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  const std::vector<std::string> records = host.WaitForRecords(1);
  ASSERT_EQ(records.size(), 1u);
  const HWND box = HwndFromHandle32(std::stoi(records[0].substr(2)));
  for (const char* text : {"appclose", "AppClose ", "Register", "APPCLOSE"}) {
    ASSERT_TRUE(host.Say(text));
    // Emptied as soon as it was read; the module keeps running.
    EXPECT_TRUE(PollUntil([&] { return ::GetWindowTextLengthW(box) == 0; }, 10s)) << text;
    ::Sleep(200);
    EXPECT_TRUE(tastwerk_->IsRunning()) << text;
  }
  EXPECT_EQ(host.Records().size(), 1u);
}

TEST_F(CrossBitness, EndsWhenTheHostWindowIsGoneAndLeavesWinLircRunning) {
  Configure(InstallWinLirc());
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u);
  ASSERT_TRUE(PollUntil([&] { return WinLircRuns(); }, 30s));
  ASSERT_TRUE(host.Quit());
  const double gone = testing::NowMs();
  EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u);
  const double seconds = (testing::NowMs() - gone) / 1000;
  EXPECT_LT(seconds, kEndsAfterHostGoneSeconds) << "after the host's window was gone";
  EXPECT_TRUE(WinLircRuns());
}

TEST_F(CrossBitness, ReachesAWinLircThatStartsListeningLater) {
  KeyMap keys;
  keys[4] = L"STOP";
  Configure(L"", keys);
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u);
  ::Sleep(3000);  // WinLIRC is still coming up
  ChildProcess server = StartServer();
  ASSERT_TRUE(server.WriteLine("wait-clients 1 30000"));
  ASSERT_TRUE(server.WriteLine("send 0000000000000003 00 STOP demo\\n"));
  const std::vector<std::string> records = host.WaitForRecords(2);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], Frame(records, "CtrlStop"));
}

TEST_F(ModuleTest, ABurstWhileTheHostStallsArrivesWholeAndInOrderOnceItResumes) {
  StartConnectedModule();
  ASSERT_FALSE(HasFatalFailure());
  ReferenceHost& host = *host_;
  ChildProcess& server = *winlirc_;
  ASSERT_TRUE(host.Tell("clear-after never"));
  std::string tenDigits = "send ";
  for (int digit = 0; digit <= 9; ++digit) tenDigits += "0000000000000002 00 " + std::to_string(digit) + " demo\\n";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(server.WriteLine(tenDigits));
  ::Sleep(3000);  // the host is busy elsewhere for a while
  ASSERT_TRUE(host.Tell("clear-after 0"));

  const std::vector<std::string> records = host.WaitForRecords(1001);
  ASSERT_EQ(records.size(), 1001u);
  for (std::size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].substr(2), Frame(records, "CtrlNumberClick|" + std::to_string((i - 1) % 10)).substr(2))
        << "text " << i;
  }
}

TEST_F(ModuleTest, ASecondCopyEndsAtOnceAndTouchesNothing) {
  Configure(L"");
  const HWND first = StartSettingsWindow();  // the first copy: the settings window
  ASSERT_TRUE(first);

  // Now everything is set up for a module run that must not happen.
  Configure(InstallWinLirc());
  ReferenceHost host({L"0", true});
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  // The host's "/Mod" waits behind the settings window instead (its own test).
  for (const wchar_t* arguments : {L"", L"/mod", L"/Mod x"}) {
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\" " + arguments);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->WaitForExit(60s), 0u) << Narrow(arguments);
  }
  ::Sleep(500);
  EXPECT_TRUE(host.Records().empty());
  EXPECT_FALSE(WinLircRuns()) << testing::ReadWholeFile(folder_.File(L"winlirc.log")).value_or("no log");
  EXPECT_TRUE(tastwerk_->IsRunning());
  EXPECT_TRUE(::IsWindowVisible(first));
}

// A window of some other program that the user has brought to the front. It
// has a thread of its own that keeps handling its messages: activating a
// window elsewhere sends messages to this one and waits for the answers.
// What a failure says is in front: "#32769" is the desktop.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  if (!window || !::GetClassNameW(window, name, 64)) return L"nothing";
  return name;
}

class WindowInFront {
 public:
  WindowInFront() : thread_([this] { Run(); }) {
    PollUntil([&] { return ready_.load(); }, 30s);
  }
  ~WindowInFront() {
    ::PostThreadMessageW(threadId_.load(), WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_.load(); }

 private:
  void Run() {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    threadId_ = ::GetCurrentThreadId();
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                                          600, nullptr, nullptr, nullptr, nullptr);
    window_ = window;
    ready_ = true;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    ::DestroyWindow(window);
  }

  std::atomic<bool> ready_{false};
  std::atomic<DWORD> threadId_{0};
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

struct AwayCase {
  const char* how;
  bool minimized;
};

TEST_F(ModuleTest, ASecondStartBringsTheSettingsWindowToTheFront) {
  Configure(L"");
  const HWND first = StartSettingsWindow();
  ASSERT_TRUE(first);
  // Shown is not yet in front: activating it may still be under way, and
  // another window brought forward meanwhile can lose to it.
  ASSERT_TRUE(PollUntil([&] { return ::GetForegroundWindow() == first; }, 30s))
      << "the settings window never came to the front";
  WindowInFront other;
  ASSERT_TRUE(other.window());

  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  for (const AwayCase& c : {AwayCase{"behind another window", false}, AwayCase{"minimized", true}}) {
    if (c.minimized) ::ShowWindowAsync(first, SW_MINIMIZE);
    // Wine may leave its desktop window in front after one request, so the
    // test asks again at each look.
    ASSERT_TRUE(PollUntil(
        [&] {
          if (::GetForegroundWindow() != other.window()) ::SetForegroundWindow(other.window());
          return ::GetForegroundWindow() == other.window() && (::IsIconic(first) != FALSE) == c.minimized;
        },
        30s))
        << c.how << ": in front is " << Narrow(ClassOf(::GetForegroundWindow()));

    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\"");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->WaitForExit(60s), 0u) << c.how;
    EXPECT_TRUE(PollUntil([&] { return ::GetForegroundWindow() == first && !::IsIconic(first); }, 30s))
        << c.how << ": in front is " << Narrow(ClassOf(::GetForegroundWindow()));
  }
  EXPECT_TRUE(tastwerk_->IsRunning());
}

struct BesideModuleCase {
  const wchar_t* arguments;
  bool says;  // a user's start; the host's own "/Mod" gets no answer
};

TEST_F(ModuleTest, ASecondStartBesideTheModuleSaysSoOnlyToAUserAndTouchesNothing) {
  StartConnectedModule();
  ASSERT_FALSE(HasFatalFailure());
  const HWND first = WaitForWindow();
  ASSERT_TRUE(first);

  // Now everything is set up for a module run that must not happen.
  Configure(InstallWinLirc());
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  const BesideModuleCase cases[] = {{L"/Mod", false}, {L"", true}, {L"/mod", true}, {L"/Mod x", true}};
  for (const BesideModuleCase& c : cases) {
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\" " + c.arguments);
    ASSERT_TRUE(second);
    const HWND box = WaitForMessageBoxOrEnd(*second);
    if (c.says) {
      ASSERT_TRUE(box) << Narrow(c.arguments);
      EXPECT_EQ(WindowText(box), L"Tastwerk");
      const std::wstring text = MessageBoxText(box);
      EXPECT_EQ(text,
                L"Tastwerk l\u00e4uft bereits als Modul von Klangbolt 6.\n\n"
                L"WinLIRC: verbunden\nNoch keine Taste empfangen.\n\n"
                L"Tasten jetzt zuordnen? Die Musik l\u00e4uft weiter. Solange das Fenster offen ist, steuert die "
                L"Fernbedienung Klangbolt 6 nicht.")
          << "how the module stands, and the question: " << Narrow(text);
      EXPECT_TRUE(::GetDlgItem(box, IDYES));
      EXPECT_TRUE(::GetDlgItem(box, IDNO));
      EXPECT_FALSE(::GetDlgItem(box, IDCANCEL));
      EXPECT_TRUE(second->IsRunning()) << "it ends only once the box is closed";
    } else {
      EXPECT_FALSE(box) << "the host started it";
    }
    if (box) ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    EXPECT_EQ(second->WaitForExit(60s), 0u) << Narrow(c.arguments);
  }
  ::Sleep(500);
  EXPECT_EQ(host_->Records().size(), 1u) << "only the first copy's Register";
  EXPECT_FALSE(WinLircRuns());
  const std::vector<std::string> log = testing::ReadLines(folder_.File(L"winlirc.log"));
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.starts_with("client connected"); }),
            1);
  EXPECT_TRUE(tastwerk_->IsRunning());
  EXPECT_FALSE(::IsWindowVisible(first));
}

// The box says to end the jukebox and start it again; a user who does so
// before closing the box gets a module that runs: the copy showing the box
// holds nothing that makes the host's next "/Mod" a second start.
TEST_F(ModuleTest, AnOpenBoxOfASecondStartLetsTheHostsNextStartRun) {
  Configure(L"");
  ReferenceHost host({L"0", true});
  StartTastwerk(L"/Mod");
  ASSERT_EQ(host.WaitForRecords(1).size(), 1u) << "no Register";

  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\"");
  ASSERT_TRUE(second);
  const HWND box = WaitForMessageBoxOrEnd(*second);
  ASSERT_TRUE(box) << "a user's start beside the module says so";

  // The jukebox ends, and with it its module; the box stays open.
  ASSERT_TRUE(host.Say("AppClose"));
  ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u);
  ASSERT_TRUE(second->IsRunning());

  // The jukebox starts again and starts its module.
  StartTastwerk(L"/Mod");
  const std::vector<std::string> records = host.WaitForRecords(2);
  ASSERT_EQ(records.size(), 2u) << "the new module never registered";
  EXPECT_EQ(records[1].substr(records[1].find('|')), "|Register");
  EXPECT_TRUE(tastwerk_->IsRunning());
  EXPECT_TRUE(::IsWindow(box)) << "the box was open all along";

  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(second->WaitForExit(60s), 0u);
  EXPECT_TRUE(tastwerk_->IsRunning()) << "closing the box leaves the new module alone";
}

// The thread of `window` held still, from outside, until the hold ends: a
// copy caught between making its window and showing it stays there.
class ThreadHold {
 public:
  explicit ThreadHold(HWND window) {
    const DWORD threadId = ::GetWindowThreadProcessId(window, nullptr);
    thread_.reset(::OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, threadId));
    if (!thread_ || ::SuspendThread(thread_.get()) == static_cast<DWORD>(-1)) {
      thread_.reset();
      return;
    }
    // Under Wine a thread stops a moment after it is asked to; asking for
    // its registers waits until it has.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ::GetThreadContext(thread_.get(), &context);
  }
  ~ThreadHold() { Release(); }
  ThreadHold(const ThreadHold&) = delete;
  ThreadHold& operator=(const ThreadHold&) = delete;
  bool holds() const { return static_cast<bool>(thread_); }
  void Release() {
    if (thread_) ::ResumeThread(thread_.get());
    thread_.reset();
  }

 private:
  UniqueHandle thread_;
};

// Two user starts in quick succession: the second finds the first's window
// made but not shown yet, hidden as the module's is. It must bring that
// settings window forward once it shows, not say the module runs. The first
// is held still in that moment: its window is looked for as fast as we can
// and its thread stopped as soon as it is found; a start caught too late
// (shown already) is ended and tried again.
TEST_F(ModuleTest, ASecondStartWhileTheFirstIsStillStartingWaitsForItsSettingsWindowAndBringsItForward) {
  // The first copy starts WinLIRC before it shows its settings, which
  // widens the moment to catch.
  Configure(InstallWinLirc());
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  HWND first = nullptr;
  std::optional<ThreadHold> hold;
  int attempts = 0;
  for (; attempts < 20 && !hold; ++attempts) {
    tastwerk_.reset();
    while (WinLircRuns()) KillProcess(processes_, L"winlirc.exe");
    StartTastwerk(L"");
    const double deadline = testing::NowMs() + 60'000;
    first = nullptr;
    while (!first && tastwerk_->IsRunning() && testing::NowMs() < deadline) {
      first = ::FindWindowW(L"TastwerkEinstellungen", nullptr);
    }
    ASSERT_TRUE(first) << "the first copy made no window";
    hold.emplace(first);
    ASSERT_TRUE(hold->holds());
    if (::IsWindowVisible(first)) hold.reset();  // too late: it shows already
  }
  ASSERT_TRUE(hold) << "never caught the first copy before it showed its window, in " << attempts << " starts";
  std::printf("    caught the first copy before it showed, at start %d, its window %s\n", attempts,
              ReadMark(first) ? "marked" : "not marked yet");

  std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\"");
  ASSERT_TRUE(second);
  // Whatever it decides, it decides while the first is held.
  PollUntil([&] { return MessageBoxOf(second->id()) != nullptr || !second->IsRunning(); }, 2s);
  EXPECT_FALSE(MessageBoxOf(second->id())) << "a settings copy still starting was taken for the module";
  EXPECT_TRUE(second->IsRunning()) << "it waits for the settings window to show";
  EXPECT_FALSE(::IsWindowVisible(first)) << "the first copy was held all along";

  hold->Release();
  const HWND box = WaitForMessageBoxOrEnd(*second);
  EXPECT_FALSE(box) << "a settings copy was taken for the module";
  if (box) ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(second->WaitForExit(60s), 0u);
  EXPECT_TRUE(PollUntil([&] { return ::IsWindowVisible(first) && ::GetForegroundWindow() == first; }, 30s));
  EXPECT_TRUE(tastwerk_->IsRunning());
}

// A first copy in the moments before its window says what it is: it holds
// the single-instance token but has made no window yet, then has a window
// not marked yet, then marked but hidden. This test plays that copy, so
// each moment lasts as long as it likes; the second start is the real one.
class PlayedFirstCopy {
 public:
  PlayedFirstCopy() : token_(::CreateMutexW(nullptr, TRUE, L"Local\\Tastwerk.SingleInstance")) {
    alone_ = token_ && ::GetLastError() != ERROR_ALREADY_EXISTS;
  }
  ~PlayedFirstCopy() {
    if (alone_) ::ReleaseMutex(token_.get());
    if (window_) {
      RemoveMarks(window_);
      ::DestroyWindow(window_);
    }
  }
  PlayedFirstCopy(const PlayedFirstCopy&) = delete;
  PlayedFirstCopy& operator=(const PlayedFirstCopy&) = delete;
  bool alone() const { return alone_; }
  HWND window() const { return window_; }

  // Made hidden, as both run modes make it, with no mark yet.
  bool MakeWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TastwerkEinstellungen";
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    window_ = ::CreateWindowExW(0, L"TastwerkEinstellungen", L"Tastwerk - Einstellungen", WS_POPUP | WS_CAPTION, 100,
                                100, 300, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    return window_ != nullptr;
  }

 private:
  UniqueHandle token_;
  bool alone_ = false;
  HWND window_ = nullptr;
};

// Neither a box nor the end of `process` for `duration`: it is waiting.
bool KeepsWaiting(const ChildProcess& process, std::chrono::milliseconds duration) {
  return !PollUntil([&] { return MessageBoxOf(process.id()) != nullptr || !process.IsRunning(); }, duration);
}

struct WaitCase {
  const char* what;
  std::optional<RunMode> mark;  // none: the window never gets one
};

TEST_F(ModuleTest, AUsersSecondStartWaitsForTheFirstCopyToSayWhatItIsRatherThanGuess) {
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  const WaitCase cases[] = {{"the module", RunMode::kModule},
                            {"the settings", RunMode::kSettings},
                            {"a copy that never says", std::nullopt}};
  for (const WaitCase& c : cases) {
    PlayedFirstCopy first;
    ASSERT_TRUE(first.alone()) << c.what;
    std::optional<ChildProcess> second = ChildProcess::Start(L"\"" + exe + L"\"");
    ASSERT_TRUE(second);
    const double started = testing::NowMs();
    EXPECT_TRUE(KeepsWaiting(*second, 1000ms)) << "no window yet: " << c.what;
    ASSERT_TRUE(first.MakeWindow());
    EXPECT_TRUE(KeepsWaiting(*second, 500ms)) << "a window not marked yet: " << c.what;

    if (!c.mark) {
      if (const HWND box = WaitForMessageBoxOrEnd(*second)) {
        ADD_FAILURE() << "a box for a copy that never said what it is";
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      EXPECT_EQ(second->WaitForExit(60s), 0u) << c.what;
      const double seconds = (testing::NowMs() - started) / 1000;
      EXPECT_LT(seconds, 30) << "it waits a bounded time, then ends without a word";
      continue;
    }
    ASSERT_TRUE(MarkRunMode(first.window(), *c.mark));
    if (*c.mark == RunMode::kModule) {
      // A module that has read its host's window, which exists.
      MarkHostWindow(first.window(), Handle32FromHwnd(first.window()));
      const HWND box = WaitForMessageBoxOrEnd(*second);
      ASSERT_TRUE(box) << c.what;
      EXPECT_EQ(WindowText(box), L"Tastwerk");
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      EXPECT_EQ(second->WaitForExit(60s), 0u) << c.what;
      continue;
    }
    // Marked as the settings, and still hidden: they are coming.
    EXPECT_TRUE(KeepsWaiting(*second, 500ms)) << "settings not shown yet: " << c.what;
    ::ShowWindow(first.window(), SW_SHOWNOACTIVATE);
    const HWND box = WaitForMessageBoxOrEnd(*second);
    EXPECT_FALSE(box) << "the settings were taken for the module";
    if (box) ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(second->WaitForExit(60s), 0u) << c.what;
    // Activation reaches a window of another process as a message to it.
    EXPECT_TRUE(PollUntil(
        [&] {
          MSG msg;
          while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
          return ::GetForegroundWindow() == first.window();
        },
        30s))
        << "brought forward";
  }
}

TEST_F(ModuleTest, ArgumentsOtherThanExactlyModOpenTheSettings) {
  for (const wchar_t* arguments : {L"/Mod", L"/mod", L"/MOD", L"/Mod x", L""}) {
    Configure(L"");
    ReferenceHost host({L"0", true});
    StartTastwerk(arguments);
    const HWND window = WaitForWindow();
    ASSERT_TRUE(window) << Narrow(arguments);
    const bool module = std::wstring(arguments) == L"/Mod";
    if (module) {
      // Registered: start-up is over, and the window stayed hidden.
      ASSERT_EQ(host.WaitForRecords(1).size(), 1u);
      EXPECT_FALSE(::IsWindowVisible(window)) << Narrow(arguments);
    } else {
      EXPECT_TRUE(PollUntil([&] { return ::IsWindowVisible(window) != FALSE; }, 30s)) << Narrow(arguments);
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tastwerk_->WaitForExit(60s), 0u) << Narrow(arguments);
    // Ended: whatever it would ever send, it has sent.
    EXPECT_EQ(host.Records().size(), module ? 1u : 0u) << Narrow(arguments);
  }
}

TEST_F(ModuleTest, SettingsWithAnEmptyFileShowEmptyControlsAndPressesOnlyShowTheirName) {
  std::ofstream(std::filesystem::path(SettingsFile()), std::ios::binary) << "";
  ReferenceHost host({L"0", true});
  ChildProcess server = StartServer();
  const HWND window = StartSettingsWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(ControlText(window, control_id::kWinLircPath), L"");
  for (int i = 0; i < static_cast<int>(kFunctionCount); ++i) {
    EXPECT_EQ(ControlText(window, control_id::kFunctionButton + i), L"") << i;
  }
  ASSERT_TRUE(server.WriteLine("wait-clients 1"));
  ASSERT_TRUE(server.WriteLine("send 0000000000000001 00 VOL_UP demo\\n0000000000000001 01 VOL_UP demo\\n"));
  EXPECT_TRUE(PollUntil([&] { return ControlText(window, control_id::kReceivedKey) == L"VOL_UP"; }, 30s));
  ASSERT_TRUE(server.WriteLine("send BEGIN\\nSIGHUP\\nEND\\n"));
  ::Sleep(300);
  EXPECT_EQ(ControlText(window, control_id::kReceivedKey), L"VOL_UP");
  EXPECT_TRUE(host.Records().empty());
}

// A user may open the settings before WinLIRC is up, or start it from there;
// the settings keep trying as the module does, and name what arrives.
TEST_F(ModuleTest, SettingsReachAWinLircThatStartsListeningLaterAndShowItsButtonNames) {
  Configure(L"");
  const HWND window = StartSettingsWindow();
  ASSERT_TRUE(window);
  ::Sleep(3000);  // WinLIRC is still coming up: the first attempts find nobody
  EXPECT_EQ(ControlText(window, control_id::kReceivedKey), L"");
  ChildProcess server = StartServer();
  ASSERT_TRUE(server.WriteLine("wait-clients 1 30000"));
  ASSERT_TRUE(server.WriteLine("send 0000000000000003 00 STOP demo\\n"));
  EXPECT_TRUE(PollUntil([&] { return ControlText(window, control_id::kReceivedKey) == L"STOP"; }, 30s));
}

}  // namespace
}  // namespace tastwerk
