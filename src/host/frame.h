// The text written into the host's window: our own box's handle, so the host
// knows where to answer, then "|", then the payload, which may itself hold a
// "|" (the digit command), so the host reads the handle up to the first "|".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tastwerk {

std::wstring BuildFrame(std::int32_t ownHandle, std::wstring_view payload);

}  // namespace tastwerk
