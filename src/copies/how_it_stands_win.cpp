/*
 * Makes the control once and afterwards only replaces its text, so later calls return the same
 * handle.
 */
#include "copies/how_it_stands_win.h"

#include "ui/control_ids.h"

namespace tastwerk {

HWND HowItStandsAnswer::Hold(HWND window, const std::wstring& text) {
  if (!control_) {
    control_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id::kHowItStands)), nullptr,
                                 nullptr);
    // control_ is still null here, so the next call tries again.
    if (!control_) return nullptr;
  }
  ::SetWindowTextW(control_, text.c_str());
  return control_;
}

}  // namespace tastwerk
