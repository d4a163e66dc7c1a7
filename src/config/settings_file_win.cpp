#include "config/settings_file_win.h"

#include "config/ini_file_win.h"
#include "config/settings.h"
#include "util/ansi_win.h"
#include "util/unique_handle_win.h"
#include "util/file_path.h"

namespace tastwerk {
namespace {

// The new settings until they take the old file's place; removed if they
// never do.
class PendingCopy {
 public:
  explicit PendingCopy(std::wstring path) : path_(std::move(path)) {}
  ~PendingCopy() {
    if (path_.empty()) return;
    ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only copy would stay
    ::DeleteFileW(path_.c_str());
  }
  PendingCopy(const PendingCopy&) = delete;
  PendingCopy& operator=(const PendingCopy&) = delete;
  const std::wstring& path() const { return path_; }
  void Kept() { path_.clear(); }

 private:
  std::wstring path_;
};

SaveResult Failed(DWORD error) {
  // A failing call that sets no reason still must not read as success.
  return {false, error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT};
}

// The profile functions write through their own cache; this empties it into
// the file, and the file onto the disk, before the file is put in place.
DWORD Flush(const std::wstring& file) {
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, ToAnsi(file).c_str());
  UniqueFileHandle handle{::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!handle || !::FlushFileBuffers(handle.get())) return ::GetLastError();
  return ERROR_SUCCESS;
}

}  // namespace

SaveResult SaveSettingsFile(const std::wstring& settingsFile, const Settings& settings) {
  // A read-only file is left alone, as writing into it would be; replacing
  // it by a rename would otherwise get past the attribute.
  const DWORD attributes = ::GetFileAttributesW(settingsFile.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return Failed(ERROR_ACCESS_DENIED);
  }

  // In the same folder, so that the last step is a rename within one volume.
  // This also fails, as it should, when the folder does not exist.
  // The folder is held in a local: a temporary freed between the call and
  // GetLastError could change the thread's last error.
  const std::wstring folder = GetFolder(settingsFile);
  wchar_t copyName[MAX_PATH] = {};
  if (!::GetTempFileNameW(folder.c_str(), L"Fer", 0, copyName)) return Failed(::GetLastError());
  PendingCopy copy{copyName};

  // Start from the old file, whatever else it holds; with no old file, from
  // the empty copy. A file that exists but cannot be read must not be
  // replaced by one that lacks what it held.
  if (!::CopyFileW(settingsFile.c_str(), copy.path().c_str(), FALSE)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Failed(error);
  }

  ProfileIniStore ini;
  if (!WriteSettings(ini, copy.path(), settings)) return Failed(ini.WriteError());
  if (const DWORD error = Flush(copy.path()); error != ERROR_SUCCESS) return Failed(error);

  if (!::MoveFileExW(copy.path().c_str(), settingsFile.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Failed(::GetLastError());
  }
  copy.Kept();
  return {true, ERROR_SUCCESS};
}

}  // namespace tastwerk
