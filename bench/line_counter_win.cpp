#include "line_counter_win.h"

#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <algorithm>

namespace bench {

std::size_t LineCounter::Count() {
  const tastwerk::UniqueFileHandle file(::CreateFileW(path_.c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return lines_;
  LARGE_INTEGER offset;
  offset.QuadPart = offset_;
  ::SetFilePointerEx(file.get(), offset, nullptr, FILE_BEGIN);
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    offset_ += got;
    lines_ += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
  }
  return lines_;
}

}  // namespace bench
