// The program's icon as tastwerk.exe carries it, read from its resources.
#include "util/windows_win.h"

#include "narrow.h"
#include "test_files_win.h"

#include <gtest/gtest.h>

#include <string>

namespace tastwerk {
namespace {

TEST(ProgramIcon, TheProgramsIconIsDrawnForEverySizeWindowsAsksFor) {
  const std::wstring exe = testing::PathFromEnvironment(L"TASTWERK_EXE");
  const HMODULE resources = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(resources) << Narrow(exe);
  const HRSRC group = ::FindResourceW(resources, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_TRUE(group) << "the first icon is the one the shell shows";
  auto* directory = static_cast<BYTE*>(::LockResource(::LoadResource(resources, group)));
  for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
    const int found = ::LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(found, 0) << size;
    const HRSRC image = ::FindResourceW(resources, MAKEINTRESOURCEW(found), RT_ICON);
    ASSERT_TRUE(image);
    const HICON icon =
        ::CreateIconFromResourceEx(static_cast<BYTE*>(::LockResource(::LoadResource(resources, image))),
                                   ::SizeofResource(resources, image), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_TRUE(icon) << size;
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size) << "drawn for " << size << " pixels, not scaled";
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
  ::FreeLibrary(resources);
}

}  // namespace
}  // namespace tastwerk
