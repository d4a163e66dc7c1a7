// Path helpers for finding WinLIRC by its executable's file name.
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

// Whether a running process's executable name (a bare file name, or a full
// path on systems that report one) names the searched file: the file-name
// parts are equal with letter case ignored. An empty searched name matches
// nothing, so no process is ever taken for WinLIRC by accident.
bool ProcessNameMatches(std::wstring_view exeName, std::wstring_view searched);

}  // namespace tastwerk
