#include "ui/layout_control_win.h"

#include "ui/layout_fonts_win.h"

#include <algorithm>
#include <string>

namespace tastwerk {
namespace {

struct ControlClass {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      // One line: a text too long for its box is cut with "...", never
      // wrapped into a second line that the box would hide. No access keys
      // in any caption: "&" is just a character.
      return {L"STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0};
    case ControlKind::kWrappingLabel:
      return {L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kButton:
      // BS_NOTIFY tells us about focus, so that the focused button can be
      // shown as the one Enter presses.
      return {L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0};
    case ControlKind::kReadOnlyEdit:
      return {L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    case ControlKind::kHiddenEdit:
      return {L"EDIT", ES_AUTOHSCROLL, 0};
  }
  return {L"STATIC", 0, 0};
}

}  // namespace

HWND CreateLayoutControl(HWND parent, const LayoutRow& row, HINSTANCE instance) {
  const ControlClass kind = ClassFor(row.kind);
  const std::wstring text(row.text);
  return ::CreateWindowExW(kind.exStyle, kind.className, text.c_str(), WS_CHILD | kind.style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
}

void PlaceLayoutControl(HWND control, const LayoutRow& row, int dpi, HFONT font) {
  PixelRect place = ControlRect(row, dpi);
  if (row.maxWidth > 0) {
    // Sized to its text, as far as its neighbour leaves room; a text that
    // is longer still ends in "...".
    const int room = TwipsToPixels(row.left + row.maxWidth, dpi) - place.left;
    place.width = std::clamp(TextWidth(control, font, row.text), place.width, room);
  }
  ::SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace tastwerk
