// Texts are wide inside the program; the INI files, the host's window, process
// names and the timer name are single-byte text in the system's ANSI code
// page. This pair is the only place where the two meet.
#pragma once

#include <string>
#include <string_view>

namespace tastwerk {

std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view bytes);

}  // namespace tastwerk
