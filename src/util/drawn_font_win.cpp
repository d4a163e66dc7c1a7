#include "util/drawn_font_win.h"

#include "util/unique_handle_win.h"

namespace tastwerk {

DrawnFont DrawnFontOf(HFONT font) {
  const WindowDc dc(nullptr);
  const HDC screen = dc.get();
  const HGDIOBJ old = ::SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(screen, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen, &metrics);
  ::SelectObject(screen, old);
  return {face, static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading), static_cast<int>(metrics.tmHeight),
          static_cast<int>(metrics.tmWeight), (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0};
}

}  // namespace tastwerk
