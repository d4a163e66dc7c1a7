// Files and folders for tests under Wine: paths from CTest arrive as Unix
// paths, and results are polled for, never slept for.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tastwerk::testing {

// "/tmp/x" -> "Z:\tmp\x" (Wine's drive for the Unix root); Windows paths pass.
std::wstring WindowsPath(const std::wstring& path);

// The value of an environment variable naming a file CTest passes in.
std::wstring PathFromEnvironment(const wchar_t* name);

// A fresh, empty folder under the temporary folder, removed with its files.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

std::optional<std::string> ReadWholeFile(const std::wstring& path);
std::vector<std::string> ReadLines(const std::wstring& path);
// The file's bytes, or "<none>" when it cannot be read: what a test compares.
std::string ContentOf(const std::wstring& path);
void WriteWholeFile(const std::wstring& path, const std::string& content);
// The names of the files and folders in `folder`.
std::set<std::wstring> FilesIn(const std::wstring& folder);

// Polls `condition` every 10 ms until it holds or `deadline` has passed.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

// Milliseconds since an arbitrary start, from the high-resolution counter.
double NowMs();

}  // namespace tastwerk::testing
