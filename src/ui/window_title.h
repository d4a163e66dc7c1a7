// The settings window's title. Its message boxes carry it too, so that the
// user sees where they come from.
#pragma once

namespace tastwerk {

inline constexpr wchar_t kWindowTitle[] = L"Tastwerk - Einstellungen";

}  // namespace tastwerk
