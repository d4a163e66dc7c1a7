#include "config/ini_file_win.h"

#include "util/ansi_win.h"
#include "util/windows_win.h"

#include <shlobj.h>

namespace tastwerk {

std::wstring ProfileIniStore::Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
  char buffer[kValueBufferSize] = {};
  ::GetPrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(), "", buffer, kValueBufferSize,
                             ToAnsi(file).c_str());
  return FromAnsi(buffer);
}

bool ProfileIniStore::Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& value) {
  return ::WritePrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(), ToAnsi(value).c_str(),
                                      ToAnsi(file).c_str()) != FALSE;
}

std::wstring GetSpecialFolder(int csidl) {
  // Asked for the path itself: the way through the folder's item list
  // (SHGetSpecialFolderLocation, then SHGetPathFromIDList) names the same
  // path and took 6 ms of every start under Wine, a tenth of it this way.
  wchar_t path[MAX_PATH] = {};
  if (::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return path;
}

}  // namespace tastwerk
