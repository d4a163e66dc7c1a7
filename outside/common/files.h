// How the stand-ins talk to the tests that drive them: files that a test
// polls and lines on standard input. Tests run on Linux under
// Wine, so paths may come the Unix way; files a poller waits for appear in one
// step; log lines reach the file the moment they happen.
#pragma once

#include "util/ansi_win.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

// Wine exports its version from ntdll; Windows does not.
inline bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

using tastwerk::ToUtf8;

// A test on Linux hands over "/tmp/run/x"; to a Windows program that would be
// "\tmp\run\x" on the current drive. Under Wine, Wine itself knows which drive
// shows that Unix path; everywhere else the path is used as given.
inline std::wstring ToWindowsPath(const std::wstring& path) {
  if (path.empty() || path.front() != L'/' || !RunningUnderWine()) return path;
  using DosFileName = WCHAR*(CDECL*)(const char*);
  const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
  if (found != nullptr) {
    const auto dosFileName = reinterpret_cast<DosFileName>(reinterpret_cast<void*>(found));
    if (WCHAR* dos = dosFileName(ToUtf8(path).c_str())) {
      std::wstring converted(dos);
      ::HeapFree(::GetProcessHeap(), 0, dos);
      return converted;
    }
  }
  // Z: is where a fresh Wine prefix shows the Unix root.
  std::wstring converted = L"Z:" + path;
  for (wchar_t& ch : converted) {
    if (ch == L'/') ch = L'\\';
  }
  return converted;
}

// Writes the whole content beside the target and renames it over the target,
// so whoever polls for the file sees nothing or everything, never half.
inline bool ReplaceFileContent(const std::wstring& path, std::string_view content) {
  const std::wstring temp = path + L".tmp" + std::to_wstring(::GetCurrentProcessId());
  {
    tastwerk::UniqueFileHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    if (!::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size()) {
      file.reset();
      ::DeleteFileW(temp.c_str());
      return false;
    }
  }
  if (!::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

// A file of lines that starts empty. Each line goes out in one WriteFile with
// no buffer of our own in between, so a test polling the file sees it at once
// and never sees half a line. Safe to use from several threads; writing to a
// log that was never opened does nothing.
class LineFile {
 public:
  bool Open(const std::wstring& path) {
    file_.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file_);
  }

  void Write(std::string_view line) {
    std::string whole(line);
    whole += '\n';
    std::lock_guard lock(mutex_);
    if (!file_) return;
    DWORD written = 0;
    ::WriteFile(file_.get(), whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr);
  }

 private:
  std::mutex mutex_;
  tastwerk::UniqueFileHandle file_;
};

// Lines from a pipe, a console or a file, without their "\n" or "\r\n". An end
// of input, a broken pipe or a handle that is not there all simply end it.
class LineReader {
 public:
  explicit LineReader(HANDLE input) : input_(input) {
    if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) ended_ = true;
  }

  std::optional<std::string> Next() {
    for (;;) {
      const size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      if (ended_) {
        if (pending_.empty()) return std::nullopt;
        std::string last = std::move(pending_);
        pending_.clear();
        if (!last.empty() && last.back() == '\r') last.pop_back();
        return last;
      }
      char chunk[4096];
      DWORD got = 0;
      if (!::ReadFile(input_, chunk, sizeof chunk, &got, nullptr) || got == 0) {
        ended_ = true;
      } else {
        pending_.append(chunk, got);
      }
    }
  }

 private:
  HANDLE input_;
  bool ended_ = false;
  std::string pending_;
};

// For a mistake on the command line or in a command: standard error is the
// only place the person running the program may look, if it exists at all.
inline void Complain(std::string_view message) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  std::string line(message);
  line += '\n';
  DWORD written = 0;
  ::WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace outside
