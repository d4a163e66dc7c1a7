// What the tests' own handle on a program promises: a program it lets go
// of, or that another takes the place of, is ended, and a start that fails
// says why.
#include "child_process_win.h"
#include "test_files_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace tastwerk {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// A program that runs until it is told to end: the protocol server reading
// its commands, on a port of its own.
ChildProcess StartWaitingProgram(int port) {
  const std::wstring server = testing::PathFromEnvironment(L"TASTWERK_WINLIRC_SERVER");
  ChildProcess::Started started =
      ChildProcess::TryStart(L"\"" + server + L"\" --stdin --port " + std::to_wstring(port), true);
  EXPECT_TRUE(started.process) << started.failure;
  return std::move(*started.process);
}

// A handle of our own, valid after the child's owner has closed its one.
UniqueHandle Watch(const ChildProcess& child) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), child.handle(), ::GetCurrentProcess(), &copy, SYNCHRONIZE | PROCESS_TERMINATE, FALSE,
                    0);
  return UniqueHandle(copy);
}

bool Ended(const UniqueHandle& process) { return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }

TEST(ChildProcessTest, AProgramPutInThePlaceOfARunningOneEndsTheOldOneAndKeepsTheNew) {
  std::optional<ChildProcess> held = StartWaitingProgram(18781);
  ASSERT_TRUE(held && held->IsRunning());
  const UniqueHandle old = Watch(*held);
  ChildProcess next = StartWaitingProgram(18782);
  const UniqueHandle replacement = Watch(next);

  *held = std::move(next);
  // Ended before the assignment returned, not some time later: the old one
  // may hold a port that the test uses next.
  EXPECT_TRUE(Ended(old)) << "the program held before still runs";
  if (!Ended(old)) ::TerminateProcess(old.get(), 1);  // it would hold the test run's output open
  EXPECT_FALSE(Ended(replacement));
  EXPECT_TRUE(held->IsRunning());
  EXPECT_FALSE(next.IsRunning()) << "moved from, it holds nothing";

  held.reset();
  EXPECT_TRUE(Ended(replacement)) << "let go of, it is ended";
}

TEST(ChildProcessTest, AStartThatFailsSaysTheSystemsErrorAndTheCommandLine) {
  const std::wstring missing = L"C:\\no such folder\\no-program.exe";
  const ChildProcess::Started started = ChildProcess::TryStart(L"\"" + missing + L"\" --stdin", true);
  ASSERT_FALSE(started.process);
  EXPECT_NE(started.failure.find("CreateProcess failed"), std::string::npos) << started.failure;
  EXPECT_NE(started.failure.find("(Fehler "), std::string::npos) << "the error's number: " << started.failure;
  EXPECT_NE(started.failure.find("\"C:\\no such folder\\no-program.exe\" --stdin"), std::string::npos)
      << started.failure;
}

}  // namespace
}  // namespace tastwerk
