#include "ui/file_dialog_library_win.h"

#include "util/library_function_win.h"

#include <string>

namespace tastwerk {

const FileDialogFunctions& FileDialogLibrary() {
  static const FileDialogFunctions functions = [] {
    FileDialogFunctions found;
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    const HMODULE library =
        length > 0 && length < MAX_PATH ? ::LoadLibraryW((std::wstring(folder) + L"\\comdlg32.dll").c_str()) : nullptr;
    if (library) {
      found.open = LibraryFunction<decltype(found.open)>(library, "GetOpenFileNameW");
      found.lastError = LibraryFunction<decltype(found.lastError)>(library, "CommDlgExtendedError");
    }
    if (!found.open || !found.lastError) found.loadError = ::GetLastError();
    return found;
  }();
  return functions;
}

}  // namespace tastwerk
