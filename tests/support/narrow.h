// A wide text as bytes for a test's failure message: each character cut to
// its low byte, enough for the ASCII of paths and numbers in a report.
#pragma once

#include <string>

namespace tastwerk {

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace tastwerk
