#include "util/file_path.h"

#include "util/windows_win.h"

#include <shlobj.h>

namespace tastwerk {

std::wstring GetSpecialFolder(int csidl) {
  // The path itself, not the folder's item list: the same path, cheaper to
  // ask for at every start.
  wchar_t path[MAX_PATH] = {};
  if (::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return path;
}

}  // namespace tastwerk
