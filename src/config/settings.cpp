#include "config/settings.h"

#include "config/host_handle.h"

namespace tastwerk {

std::wstring ReadWinLircPath(IniStore& ini, const std::wstring& settingsFile) {
  return ini.Read(settingsFile, kProgramSection, kWinLircKey);
}

KeyMap ReadKeyMap(IniStore& ini, const std::wstring& settingsFile) {
  KeyMap keyMap;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    keyMap[i] = ini.Read(settingsFile, kButtonsSection, std::wstring(kFunctions[i].iniKey));
  }
  return keyMap;
}

bool ReadLogSwitch(IniStore& ini, const std::wstring& settingsFile) {
  return ini.Read(settingsFile, kDiagnosisSection, kLogKey) == L"1";
}

bool WriteSettings(IniStore& ini, const std::wstring& settingsFile, const KeyMap& keyMap,
                   const std::wstring& winLircPath) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (!ini.Write(settingsFile, kButtonsSection, std::wstring(kFunctions[i].iniKey), keyMap[i])) return false;
  }
  return ini.Write(settingsFile, kProgramSection, kWinLircKey, winLircPath);
}

std::int32_t ReadHostWindow(IniStore& ini, const std::wstring& hostFile) {
  return ReadHostHandle(ini.Read(hostFile, kHostSection, kHostHandleKey));
}

}  // namespace tastwerk
