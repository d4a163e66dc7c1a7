#include "tastwerk_log_win.h"

#include "config/ini_file_win.h"
#include "config/settings.h"
#include "util/file_log_win.h"
#include "util/windows_win.h"

#include "test_files_win.h"

#include <utility>

namespace bench {

TastwerkLog::TastwerkLog(std::wstring settingsFile, std::wstring logFile)
    : settingsFile_(std::move(settingsFile)),
      logFile_(std::move(logFile)),
      settingsBytes_(tastwerk::testing::ReadWholeFile(settingsFile_).value_or("")) {}

bool TastwerkLog::Switch(bool on) {
  for (const std::wstring& file : {logFile_, tastwerk::FileLog::OlderCopyOf(logFile_)}) {
    if (!::DeleteFileW(file.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  }
  if (on) {
    tastwerk::ProfileIniStore ini;
    return ini.Write(settingsFile_, tastwerk::kDiagnosisSection, tastwerk::kLogKey, L"1") &&
           tastwerk::ReadSettings(ini, settingsFile_).log;
  }
  // The section is the bench's own and holds only that key, so it goes with
  // it, and the file is again the one the log-off runs read.
  ::WritePrivateProfileStringW(tastwerk::kDiagnosisSection, nullptr, nullptr, settingsFile_.c_str());
  return tastwerk::testing::ReadWholeFile(settingsFile_).value_or("") == settingsBytes_;
}

std::optional<std::uint64_t> TastwerkLog::Bytes() const {
  std::optional<std::uint64_t> bytes;
  for (const std::wstring& file : {logFile_, tastwerk::FileLog::OlderCopyOf(logFile_)}) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) continue;
    bytes = bytes.value_or(0) + ((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  }
  return bytes;
}

std::optional<std::uint64_t> Growth(std::optional<std::uint64_t> before, std::optional<std::uint64_t> after) {
  if (!before || !after || *after < *before) return std::nullopt;
  return *after - *before;
}

}  // namespace bench
