// Path helpers: a file's name and folder, for finding WinLIRC by its
// executable's file name, starting it in its own folder, and writing beside
// a settings file.
#pragma once

#include <string>
#include <string_view>

namespace tastwerk {

// The part of `path` after its last backslash, extension included; the whole
// path when it has none; empty when it ends in a backslash.
std::wstring GetFileName(std::wstring_view path);

// The folder part of `path`: everything before its last backslash, or empty.
std::wstring GetFolder(std::wstring_view path);

// The folder a program at `path` is started in: its own folder, where a
// drive's root keeps its backslash ("C:\"), since "C:" alone names the
// folder that is current on drive C. Empty when `path` names no folder.
std::wstring GetStartFolder(std::wstring_view path);

// The file-system path of a shell folder (CSIDL_APPDATA and the like), or
// empty when the system cannot name it. Windows only (file_path_win.cpp).
std::wstring GetSpecialFolder(int csidl);

}  // namespace tastwerk
