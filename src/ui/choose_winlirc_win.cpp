#include "ui/choose_winlirc_win.h"

#include "texts/german.h"
#include "util/ansi_win.h"
#include "util/library_function_win.h"
#include "util/system_error_text_win.h"

#include <cderr.h>

#include <string>
#include <vector>

namespace tastwerk {
namespace {

// Loads comdlg32 from the system folder only, once, and keeps it for the
// life of the process, as an imported DLL would be.
const FileDialogFunctions& FileDialogLibrary() {
  static const FileDialogFunctions functions = [] {
    // Each failure's reason is read right after the call that failed:
    // freeing a text, or looking up another function, may change the
    // thread's last error.
    FileDialogFunctions found;
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0) {
      found.loadError = ::GetLastError();
      return found;
    }
    if (length >= MAX_PATH) {
      found.loadError = ERROR_INSUFFICIENT_BUFFER;
      return found;
    }
    const std::wstring file = std::wstring(folder) + L"\\comdlg32.dll";
    const HMODULE library = ::LoadLibraryW(file.c_str());
    if (!library) {
      found.loadError = ::GetLastError();
      return found;
    }
    found.open = LibraryFunction<decltype(found.open)>(library, "GetOpenFileNameW");
    if (!found.open) {
      found.loadError = ::GetLastError();
      return found;
    }
    found.lastError = LibraryFunction<decltype(found.lastError)>(library, "CommDlgExtendedError");
    if (!found.lastError) found.loadError = ::GetLastError();
    return found;
  }();
  return functions;
}

void SayDialogFailed(HWND owner, const std::wstring& text) {
  ::MessageBoxW(owner, text.c_str(), german::kWindowTitle, MB_OK | MB_ICONERROR);
}

// The settings file holds the path in the ANSI code page. A path with a
// character that code page lacks would be saved as another path, and
// WinLIRC not found at the next start.
bool SettingsFileCanHold(const std::wstring& path) { return FromAnsi(ToAnsi(path)) == path; }

void SayPathCannotBeSaved(HWND owner, const std::wstring& path) {
  ::MessageBoxW(owner, german::box::PathNotWritable(path).c_str(), german::kWindowTitle, MB_OK | MB_ICONEXCLAMATION);
}

// The dialog's name box starts with `name`, and a name with a folder opens
// the dialog in that folder, as Microsoft documents for lpstrFile.
bool OpenDialog(const FileDialogFunctions& fileDialog, HWND owner, const std::wstring& name,
                std::vector<wchar_t>& file) {
  file.assign(32768, L'\0');
  if (name.size() < file.size()) name.copy(file.data(), name.size());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = german::box::kProgramsFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // The chosen program is started, so it has to exist; and the program's
  // own current folder stays where it was.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  return fileDialog.open(&dialog) != FALSE;
}

}  // namespace

std::optional<std::wstring> ChooseWinLircProgram(HWND owner, const std::wstring& current) {
  return ChooseWinLircProgram(owner, current, FileDialogLibrary());
}

std::optional<std::wstring> ChooseWinLircProgram(HWND owner, const std::wstring& current,
                                                 const FileDialogFunctions& fileDialog) {
  if (!fileDialog.open || !fileDialog.lastError) {
    SayDialogFailed(owner, german::box::FileDialogFailed(L": " + SystemErrorText(fileDialog.loadError)));
    return std::nullopt;
  }
  std::vector<wchar_t> file;
  bool chosen = OpenDialog(fileDialog, owner, current, file);
  // A path from the settings file that the dialog will not take as a start
  // (it fails with FNERR_INVALIDFILENAME before it shows) must not keep the
  // user from choosing another: then it opens with an empty name.
  if (!chosen && !current.empty() && fileDialog.lastError() == FNERR_INVALIDFILENAME) {
    chosen = OpenDialog(fileDialog, owner, L"", file);
  }
  if (!chosen) {
    // Cancelled: the path, its box and WinLIRC all stay as they were. A
    // dialog that could not even open is worth a word.
    if (const DWORD error = fileDialog.lastError(); error != 0 && ::IsWindow(owner)) {
      SayDialogFailed(owner, german::box::FileDialogError(error));
    }
    return std::nullopt;
  }
  // The window may have been closed while the dialog was open.
  if (!::IsWindow(owner)) return std::nullopt;
  const std::wstring path(file.data());
  if (!SettingsFileCanHold(path)) {
    SayPathCannotBeSaved(owner, path);
    return std::nullopt;
  }
  return path;
}

}  // namespace tastwerk
