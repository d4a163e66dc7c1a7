// A function of a DLL looked up at run time, for what the program must not
// import: functions that older systems lack, and a DLL that costs time at
// start when most runs never use it.
#pragma once

#include "util/windows_win.h"

namespace tastwerk {

// `name` from `library` as a `Function` pointer; null when either is missing.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) {
  if (!library) return nullptr;
  // Through a generic function pointer: GetProcAddress knows no signatures.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

}  // namespace tastwerk
