// Window handles travel between programs as their low 32 bits,
// sign-extended, the way the host writes them. The bare programs convert
// them here, not through Tastwerk's code, which they are measured against.
#pragma once

#include "util/windows_win.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace bench {

// The window a "--host" argument names; an argument that is no number
// names no window.
inline HWND WindowFromArgument(const std::wstring& argument) {
  const auto handle = static_cast<std::int32_t>(std::wcstol(argument.c_str(), nullptr, 10));
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
}

// The number a program frames its texts with, "<box>|...".
inline std::string BoxNumber(HWND window) {
  return std::to_string(static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(window)));
}

}  // namespace bench
