// A copy that finds another one running: it ends, answers the user, or waits
// its turn (second_start.h says which, and why).
#pragma once

#include "util/windows_win.h"

#include <string>
#include <vector>

namespace tastwerk {

// `token` is the single-instance token this copy opened but does not own.
// Returns true once this copy owns it and is to run as `arguments` say;
// false when it is to end.
bool AwaitOurTurn(HANDLE token, const std::vector<std::wstring>& arguments);

}  // namespace tastwerk
