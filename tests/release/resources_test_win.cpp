// What Windows reads from tastwerk.exe before it runs a line of it: the
// version Explorer's "Details" tab shows, from the build's one version
// number, with German texts; and the manifest, which says which Windows
// versions it was made for and that it draws itself sharp at any dpi.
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
      {L"FileDescription", L"Tastwerk \u2013 Klangbolt 6 mit der Fernbedienung steuern"},
  };
  for (const auto& text : texts) EXPECT_EQ(resource.Text(text.name), text.expected) << text.name;
  EXPECT_NE(resource.Text(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
}

std::string ManifestOf(const std::wstring& exe) {
  const HMODULE resources = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!resources) return {};
  std::string manifest;
  // 24 is RT_MANIFEST, whose macro here is the ANSI one.
  if (const HRSRC found = ::FindResourceW(resources, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(resources, found)));
    if (bytes) manifest.assign(bytes, ::SizeofResource(resources, found));
  }
  ::FreeLibrary(resources);
  return manifest;
}

TEST(Manifest, NamesWindows7To11CommonControls6AndPerMonitorDpi) {
  const std::string manifest = ManifestOf(tastwerk::testing::PathFromEnvironment(L"TASTWERK_EXE"));
  ASSERT_FALSE(manifest.empty()) << "no manifest as the process's resource 1";
  const struct {
    const char* what;
    const char* text;
  } declarations[] = {
      {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
      {"common controls 6", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""},
      {"dpi awareness up to Windows 8.1", ">true/pm</dpiAware>"},
      {"dpi awareness from Windows 10", ">PerMonitorV2, PerMonitor</dpiAwareness>"},
      // One manifest for both builds: a fixed architecture would keep the
      // other build from starting.
      {"any processor", "processorArchitecture=\"*\""},
  };
  for (const auto& declaration : declarations) {
    EXPECT_NE(manifest.find(declaration.text), std::string::npos) << declaration.what;
  }
}

}  // namespace
