#include "config/ini_file_win.h"

#include "util/ansi_win.h"
#include "util/windows_win.h"

namespace tastwerk {

std::wstring ProfileIniStore::Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
  char buffer[kValueBufferSize] = {};
  ::GetPrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(), "", buffer, kValueBufferSize,
                             ToAnsi(file).c_str());
  return FromAnsi(buffer);
}

bool ProfileIniStore::Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& value) {
  const std::string ansiSection = ToAnsi(section), ansiKey = ToAnsi(key), ansiValue = ToAnsi(value),
                    ansiFile = ToAnsi(file);
  if (::WritePrivateProfileStringA(ansiSection.c_str(), ansiKey.c_str(), ansiValue.c_str(), ansiFile.c_str())) {
    return true;
  }
  // At once: freeing the texts above may change the thread's last error.
  writeError_ = ::GetLastError();
  return false;
}

ValueChange WhatSavingChanges(const std::wstring& value) {
  const std::string ansi = ToAnsi(value);
  if (FromAnsi(ansi) != value) return ValueChange::kCodePage;
  return WhatTheSettingsFileChanges(value, ansi.size());
}

}  // namespace tastwerk
