#include "child_process_win.h"

#include "narrow.h"
#include "util/system_error_text_win.h"

#include <utility>
#include <vector>

namespace tastwerk::testing {

namespace {

ChildProcess::Started Failed(const char* call, const std::wstring& commandLine) {
  const DWORD error = ::GetLastError();
  return {std::nullopt,
          std::string(call) + " failed: " + Narrow(SystemErrorText(error)) + ", for " + Narrow(commandLine)};
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::wstring& commandLine, bool withStdin) {
  return TryStart(commandLine, withStdin).process;
}

ChildProcess::Started ChildProcess::TryStart(const std::wstring& commandLine, bool withStdin) {
  ChildProcess child;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  UniqueHandle stdinRead;
  if (withStdin) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 0)) return Failed("CreatePipe", commandLine);
    stdinRead.reset(read);
    child.stdinWrite_.reset(write);
    ::SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read;
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  }
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION info{};
  const auto create = [&] {
    return ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, withStdin, 0, nullptr, nullptr, &startup, &info);
  };
  // Wine on a busy machine now and then fails a start with an internal
  // error (1359) that says nothing about the program: it gets one more try.
  if (!create() && (::GetLastError() != ERROR_INTERNAL_ERROR || !create())) {
    return Failed("CreateProcess", commandLine);
  }
  ::CloseHandle(info.hThread);
  child.process_.reset(info.hProcess);
  child.id_ = info.dwProcessId;
  return {std::move(child), {}};
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::move(other.process_)),
      stdinWrite_(std::move(other.stdinWrite_)),
      id_(std::exchange(other.id_, 0)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Terminate();
    process_ = std::move(other.process_);
    stdinWrite_ = std::move(other.stdinWrite_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

ChildProcess::~ChildProcess() { Terminate(); }

bool ChildProcess::WriteLine(const std::string& line) {
  if (!stdinWrite_) return false;
  const std::string text = line + "\n";
  DWORD written = 0;
  return ::WriteFile(stdinWrite_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::optional<DWORD> ChildProcess::WaitForExit(std::chrono::milliseconds deadline) const {
  if (!process_ || ::WaitForSingleObject(process_.get(), static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

bool ChildProcess::IsRunning() const {
  return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

void ChildProcess::Terminate() {
  if (IsRunning()) {
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), 10'000);
  }
  stdinWrite_.reset();
  process_.reset();
}

}  // namespace tastwerk::testing
