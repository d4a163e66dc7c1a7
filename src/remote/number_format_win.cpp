#include "remote/number_format.h"

#include "util/windows_win.h"

namespace tastwerk {
namespace {

std::wstring UserLocaleText(LCTYPE item, const wchar_t* fallback) {
  wchar_t buffer[16] = {};
  if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 16) <= 1) return fallback;
  return buffer;
}

}  // namespace

NumberFormat UserNumberFormat() {
  return {UserLocaleText(LOCALE_SDECIMAL, L"."), UserLocaleText(LOCALE_STHOUSAND, L","),
          UserLocaleText(LOCALE_SNEGATIVESIGN, L"-"), UserLocaleText(LOCALE_SPOSITIVESIGN, L"+")};
}

}  // namespace tastwerk
