// A copy started while another one runs: it looks at the other copy's
// window, for a few seconds if that copy is still starting, and at most
// brings it forward or shows one message box. It reads no file, starts and
// connects nothing and makes no window of its own.
#pragma once

#include <string>
#include <vector>

namespace tastwerk {

void AnswerSecondStart(const std::vector<std::wstring>& arguments);

}  // namespace tastwerk
