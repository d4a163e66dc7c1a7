#include "util/notice.h"

#include "util/windows_win.h"

namespace tastwerk {

Notice WindowNotice(void* window, unsigned message) {
  return Notice(
      [](void* to, unsigned posted, std::uintptr_t about) {
        return ::PostMessageW(static_cast<HWND>(to), posted, static_cast<WPARAM>(about), 0) != FALSE;
      },
      window, message);
}

}  // namespace tastwerk
