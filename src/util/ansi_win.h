// Texts are wide inside the program; the INI files, the host's window, process
// names and the timer name are single-byte text in the system's ANSI code
// page, and the diagnostic log is UTF-8. These are the only places where
// they meet.
#pragma once

#include <string>
#include <string_view>

namespace tastwerk {

std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view bytes);
std::string ToUtf8(std::wstring_view text);

}  // namespace tastwerk
