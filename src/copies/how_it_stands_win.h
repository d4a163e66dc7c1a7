// Where the module's answer to a user's second start waits: a hidden
// control of the module's window. A message's result cannot carry a text to
// another process, but a window's text can be read from one: the result is
// the control's handle, and the asking copy reads it with WM_GETTEXT.
#pragma once

#include "util/windows_win.h"

#include <string>

namespace tastwerk {

class HowItStandsAnswer {
 public:
  // Puts `text` into the control, made the first time as a child of
  // `window`; null when it cannot be made.
  HWND Hold(HWND window, const std::wstring& text);

 private:
  HWND control_ = nullptr;  // a child of the window, destroyed with it
};

}  // namespace tastwerk
