#include "util/file_log_win.h"

#include "util/ansi_win.h"

#include <cstdio>

namespace tastwerk {
namespace {

std::string LocalTime() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  return text;
}

}  // namespace

std::wstring FileLog::OlderCopyOf(const std::wstring& path) {
  const std::size_t dot = path.find_last_of(L'.');
  const std::size_t slash = path.find_last_of(L"\\/");
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + L"-alt";
  return path.substr(0, dot) + L"-alt" + path.substr(dot);
}

bool FileLog::Open(const std::wstring& path, std::uint64_t maxBytes) {
  std::lock_guard lock(mutex_);
  path_ = path;
  maxBytes_ = maxBytes;
  if (!OpenFile()) {
    TurnOff();
    return false;
  }
  on_ = true;
  return true;
}

void FileLog::Write(std::wstring_view line) {
  if (!on()) return;
  const std::string bytes = LocalTime() + ToUtf8(line) + "\r\n";
  std::lock_guard lock(mutex_);
  if (!file_) return;
  if (size_ > 0 && size_ + bytes.size() > maxBytes_) {
    // The older copy goes, this file takes its name, and a new one begins.
    file_.reset();
    if (!::MoveFileExW(path_.c_str(), OlderCopyOf(path_).c_str(), MOVEFILE_REPLACE_EXISTING) || !OpenFile()) {
      TurnOff();
      return;
    }
  }
  if (!Append(bytes)) TurnOff();
}

bool FileLog::OpenFile() {
  file_.reset(::CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) return false;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file_.get(), &size)) return false;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

bool FileLog::Append(const std::string& bytes) {
  DWORD written = 0;
  if (!::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return false;
  }
  size_ += written;
  return true;
}

void FileLog::TurnOff() {
  on_ = false;
  file_.reset();
}

}  // namespace tastwerk
