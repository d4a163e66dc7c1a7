// Any 15 values saved and read back through the settings' layout come back
// unchanged, in their places; any "AppCommPort" text gives a handle without
// harm. The profile functions themselves are the platform's and are tested
// under Wine.
#include "config/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

namespace {

class MemoryIni final : public tastwerk::IniStore {
 public:
  std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::wstring> values;
  std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) override {
    const auto found = values.find({file, section, key});
    return found == values.end() ? std::wstring() : found->second;
  }
  bool Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
             const std::wstring& value) override {
    values[{file, section, key}] = value;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tastwerk;
  // Values are separated by 0xFF; missing ones stay empty.
  std::wstring values[kFunctionCount + 2];
  std::size_t index = 0;
  for (std::size_t i = 0; i < size && index < std::size(values); ++i) {
    if (data[i] == 0xFF) {
      ++index;
    } else {
      values[index].push_back(static_cast<wchar_t>(data[i]));
    }
  }
  KeyMap keys;
  for (std::size_t i = 0; i < kFunctionCount; ++i) keys[i] = values[i];

  MemoryIni ini;
  if (!WriteSettings(ini, L"s.ini", keys, values[kFunctionCount])) std::abort();
  if (ReadKeyMap(ini, L"s.ini") != keys) std::abort();
  if (ReadWinLircPath(ini, L"s.ini") != values[kFunctionCount]) std::abort();
  if (ini.values.size() != kFunctionCount + 1) std::abort();

  ini.values[{L"m.ini", L"Einstellungen", L"AppCommPort"}] = values[kFunctionCount + 1];
  (void)ReadHostWindow(ini, L"m.ini");
  return 0;
}
