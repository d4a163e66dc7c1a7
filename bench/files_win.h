// Whole files written and looked into: the server's scripts, the bare
// programs' key map, the server's log.
#pragma once

#include <string>

namespace bench {

bool WriteWholeFile(const std::wstring& path, const std::string& content);
bool FileHas(const std::wstring& path, const std::string& text);

}  // namespace bench
