// The bench's names and paths are ASCII (its own file names, the work folder
// under the temporary folder), so wide and narrow text convert char by char.
#pragma once

#include <string>

namespace bench {

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
inline std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
// A path as one argument of a command line, spaces and all.
inline std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace bench
