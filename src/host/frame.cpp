#include "host/frame.h"

namespace tastwerk {

std::wstring BuildFrame(std::int32_t ownHandle, std::wstring_view payload) {
  std::wstring frame = std::to_wstring(ownHandle);
  frame += L'|';
  frame += payload;
  return frame;
}

}  // namespace tastwerk
