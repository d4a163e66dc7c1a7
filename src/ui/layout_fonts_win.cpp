#include "ui/layout_fonts_win.h"

#include <cmath>
#include <string>

namespace tastwerk {
namespace {

HFONT CreateFontFor(FontStyle style, int dpi, const wchar_t* face, BYTE precision) {
  LOGFONTW font{};
  font.lfHeight = -FontPixelHeight(style, dpi);
  font.lfWeight = IsBold(style) ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = precision;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  ::lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return ::CreateFontIndirectW(&font);
}

bool Draws(HFONT font, const wchar_t* face) {
  return font && ::lstrcmpiW(DrawnFontOf(font).face.c_str(), face) == 0;
}

std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return L"MS Shell Dlg";
  return metrics.lfMessageFont.lfFaceName;
}

// MS Sans Serif is a bitmap font with a few fixed sizes on Windows and under
// Wine. It is used where it has the size asked for (within the half pixel
// that rounding to whole pixels allows); at other sizes, rather than a
// smaller or larger MS Sans Serif, a scalable face at the right size:
// Microsoft Sans Serif, drawn to MS Sans Serif's measures, or failing that
// the system's dialog font.
UniqueFont MakeFont(FontStyle style, int dpi) {
  UniqueFont original{CreateFontFor(style, dpi, kFontFace, OUT_DEFAULT_PRECIS)};
  if (Draws(original.get(), kFontFace) &&
      std::abs(DrawnFontOf(original.get()).em - FontEmPixels(style, dpi)) <= 0.5) {
    return original;
  }
  UniqueFont twin{CreateFontFor(style, dpi, kStandInFontFace, OUT_TT_PRECIS)};
  if (Draws(twin.get(), kStandInFontFace)) return twin;
  return UniqueFont{CreateFontFor(style, dpi, MessageFontFace().c_str(), OUT_TT_PRECIS)};
}

}  // namespace

DrawnFont DrawnFontOf(HFONT font) {
  return MeasureInFont(nullptr, font, [](HDC screen) {
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(screen, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    return DrawnFont{face, static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading),
                     static_cast<int>(metrics.tmHeight), static_cast<int>(metrics.tmWeight),
                     (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0};
  });
}

int TextWidth(HWND window, HFONT font, std::wstring_view text) {
  return MeasureInFont(window, font, [text](HDC dc) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  });
}

bool FitsItsLines(HWND label, std::wstring_view text) {
  RECT room{};
  ::GetClientRect(label, &room);
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
  return MeasureInFont(label, font, [&](HDC dc) {
    RECT needed = room;
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return needed.right - needed.left <= room.right - room.left && needed.bottom - needed.top <= room.bottom - room.top;
  });
}

LayoutFonts LayoutFonts::ForDpi(int dpi) {
  LayoutFonts fonts;
  fonts.normal_ = MakeFont(FontStyle::kNormal, dpi);
  fonts.large_ = MakeFont(FontStyle::kLarge, dpi);
  fonts.bold_ = MakeFont(FontStyle::kBold, dpi);
  return fonts;
}

HFONT LayoutFonts::For(FontStyle style) const {
  switch (style) {
    case FontStyle::kLarge:
      return large_.get();
    case FontStyle::kBold:
      return bold_.get();
    case FontStyle::kNormal:
      break;
  }
  return normal_.get();
}

}  // namespace tastwerk
