// The watch of a WinLIRC we started, with real processes: the WinLIRC
// stand-in ends with the exit code a test tells it, and the watch's report
// goes to a notice that the test controls.
#include "winlirc/process_watch_win.h"

#include "child_process_win.h"
#include "test_files_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace tastwerk {
namespace {

using namespace std::chrono_literals;

// Where the watch's report goes: recorded, and refused when the test says
// the system would refuse it (a window's queue that is full).
struct Reports {
  bool refuse = false;
  UniqueEvent posted{EventReset::kManual};
  std::uintptr_t tag = 0;

  Notice AsNotice() {
    return Notice(
        [](void* to, unsigned, std::uintptr_t about) {
          auto* reports = static_cast<Reports*>(to);
          reports->tag = about;
          reports->posted.Set();
          return !reports->refuse;
        },
        this, 0);
  }
};

// The process's handle with only `access`, as a process started by another
// program, or one whose rights were lowered, may be held.
UniqueHandle HandleWith(HANDLE process, DWORD access) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &copy, access, FALSE, 0);
  return UniqueHandle{copy};
}

struct WatchCase {
  const char* behaviour;
  int exitCode;
  bool readable;                       // the handle lets its exit code be read
  bool postRefused;                    // the system will not post the report
  std::optional<std::uint32_t> seen;   // what the watch says of the end
};

TEST(ProcessWatch, ReportsEveryEndWithTheExitCodeItHadOrNoneWhenTheSystemWillNotSay) {
  const std::wstring server = testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER");
  ASSERT_FALSE(server.empty());
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18763");
  constexpr DWORD kQuery = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
  const WatchCase cases[] = {
      {"ended by its user", 0, true, false, 0u},
      {"a crash", 1, true, false, 1u},
      {"259, which is also the code of a process still running", 259, true, false, 259u},
      {"an exit code the system will not give", 1, false, false, std::nullopt},
      {"the report refused, then taken up at the next look", 1, true, true, 1u},
      {"259 with the report refused", 259, true, true, 259u},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    std::optional<testing::ChildProcess> child = testing::ChildProcess::Start(L"\"" + server + L"\" --stdin", true);
    ASSERT_TRUE(child);
    Reports reports;
    reports.refuse = c.postRefused;
    ProcessWatch watch;
    ASSERT_TRUE(watch.Watch(HandleWith(child->handle(), c.readable ? kQuery : SYNCHRONIZE), reports.AsNotice()));
    EXPECT_FALSE(watch.TakeUntoldEnd()) << "nothing has ended yet";

    ASSERT_TRUE(child->WriteLine("exit " + std::to_string(c.exitCode)));
    ASSERT_EQ(child->WaitForExit(30s), static_cast<DWORD>(c.exitCode));
    ASSERT_TRUE(reports.posted.Wait(30000)) << "no report";

    std::optional<ProcessEnd> end;
    if (c.postRefused) {
      // The watch's thread notes the refusal just after it: the window's
      // looks come until one finds it.
      testing::PollUntil([&] { return (end = watch.TakeUntoldEnd()).has_value(); }, 30s);
    } else {
      end = watch.TakeEnd(reports.tag);
    }
    ASSERT_TRUE(end) << "the end is lost";
    EXPECT_EQ(end->exitCode, c.seen);
    EXPECT_FALSE(watch.TakeEnd(reports.tag)) << "an end is reported once";
    EXPECT_FALSE(watch.TakeUntoldEnd()) << "an end is reported once";
  }
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
}

TEST(ProcessWatch, AStoppedWatchReportsNothingEvenWhenItsPostWasRefused) {
  const std::wstring server = testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER");
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", L"18763");
  std::optional<testing::ChildProcess> child = testing::ChildProcess::Start(L"\"" + server + L"\" --stdin", true);
  ASSERT_TRUE(child);
  Reports reports;
  reports.refuse = true;
  ProcessWatch watch;
  ASSERT_TRUE(watch.Watch(HandleWith(child->handle(), SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION),
                          reports.AsNotice()));
  ASSERT_TRUE(child->WriteLine("exit 1"));
  ASSERT_TRUE(reports.posted.Wait(30000));
  watch.Stop();  // we closed it ourselves, or the user chose another program
  EXPECT_FALSE(watch.TakeUntoldEnd());
  ::SetEnvironmentVariableW(L"WINLIRC_SERVER_PORT", nullptr);
}

}  // namespace
}  // namespace tastwerk
