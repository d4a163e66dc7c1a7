// Paths the system names: its shell folders.
#pragma once

#include <string>

namespace tastwerk {

// The file-system path of a shell folder (CSIDL_APPDATA and the like), or
// empty when the system cannot name it.
std::wstring GetSpecialFolder(int csidl);

}  // namespace tastwerk
