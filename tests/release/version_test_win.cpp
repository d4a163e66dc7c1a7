// What Windows shows about tastwerk.exe in Explorer's "Details" tab: the
// version from the build's one version number, and the German texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files_win.h"

namespace {

class VersionResource {
 public:
  explicit VersionResource(const std::wstring& exe) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    if (size == 0) return;
    data_.resize(size);
    if (!::GetFileVersionInfoW(exe.c_str(), 0, size, data_.data())) data_.clear();
  }

  bool found() const { return !data_.empty(); }

  VS_FIXEDFILEINFO Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    VS_FIXEDFILEINFO info{};
    if (::VerQueryValueW(data_.data(), L"\\", &value, &length) && length >= sizeof info)
      info = *static_cast<VS_FIXEDFILEINFO*>(value);
    return info;
  }

  // A text of the German string table, as Explorer picks it by the
  // resource's own translation entry.
  std::wstring Text(const std::wstring& name) const {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\040704B0\\" + name;
    if (!::VerQueryValueW(data_.data(), key.c_str(), &value, &length) || length == 0) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
  }

  std::vector<DWORD> Translations() const {
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length)) return {};
    const auto* words = static_cast<const WORD*>(value);
    std::vector<DWORD> result;
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) result.push_back(MAKELONG(words[i + 1], words[i]));
    return result;
  }

 private:
  mutable std::vector<unsigned char> data_;
};

std::wstring Widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

TEST(VersionResource, CarriesTheBuildsVersionAndGermanTexts) {
  const VersionResource resource(tastwerk::testing::PathFromEnvironment(L"TASTWERK_EXE"));
  ASSERT_TRUE(resource.found()) << "tastwerk.exe has no version resource";

  const VS_FIXEDFILEINFO fixed = resource.Fixed();
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed.dwFileVersionMS), TASTWERK_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed.dwFileVersionMS), TASTWERK_VERSION_MINOR);
  EXPECT_EQ(HIWORD(fixed.dwFileVersionLS), TASTWERK_VERSION_PATCH);
  EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
  EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

  // German, UTF-16: the block the texts below are read from.
  EXPECT_EQ(resource.Translations(), std::vector<DWORD>{MAKELONG(1200, 0x0407)});

  const std::wstring version = Widen(TASTWERK_VERSION);
  const struct {
    const wchar_t* name;
    std::wstring expected;
  } texts[] = {
      {L"ProductName", L"Tastwerk"},
      {L"FileVersion", version},
      {L"ProductVersion", version},
      {L"OriginalFilename", L"tastwerk.exe"},
      {L"FileDescription", L"Tastwerk - Klangbolt 6 mit der Fernbedienung steuern"},
  };
  for (const auto& text : texts) EXPECT_EQ(resource.Text(text.name), text.expected) << text.name;
  EXPECT_NE(resource.Text(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
}

}  // namespace
