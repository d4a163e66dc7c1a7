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
  return ::WritePrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(), ToAnsi(value).c_str(),
                                      ToAnsi(file).c_str()) != FALSE;
}

}  // namespace tastwerk
