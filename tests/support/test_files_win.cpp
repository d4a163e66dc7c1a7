#include "test_files_win.h"

#include "util/windows_win.h"

#include <shellapi.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tastwerk::testing {

std::wstring WindowsPath(const std::wstring& path) {
  if (path.empty() || path.front() != L'/') return path;
  std::wstring windows = L"Z:" + path;
  for (wchar_t& c : windows) {
    if (c == L'/') c = L'\\';
  }
  return windows;
}

std::wstring PathFromEnvironment(const wchar_t* name) {
  wchar_t buffer[4096] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, buffer, 4096);
  return length > 0 && length < 4096 ? WindowsPath(buffer) : std::wstring();
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"tastwerk-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
          std::to_wstring(counter++);
  ::CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  // SHFileOperation wants a list ended by two NULs.
  std::wstring from = path_;
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NO_UI;
  ::SHFileOperationW(&operation);
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream content(ReadWholeFile(path).value_or(""));
  for (std::string line; std::getline(content, line);) lines.push_back(line);
  return lines;
}

std::string ContentOf(const std::wstring& path) { return ReadWholeFile(path).value_or("<none>"); }

void WriteWholeFile(const std::wstring& path, const std::string& content) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << content;
}

std::set<std::wstring> FilesIn(const std::wstring& folder) {
  std::set<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
    names.insert(entry.path().filename().wstring());
  }
  return names;
}

bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const double end = NowMs() + static_cast<double>(deadline.count());
  while (!condition()) {
    if (NowMs() > end) return false;
    ::Sleep(10);
  }
  return true;
}

double NowMs() {
  LARGE_INTEGER frequency, counter;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace tastwerk::testing
