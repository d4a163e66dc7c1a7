// A copy that finds another one running: it ends, answers the user, or waits
// its turn (second_start.h says which, and why).
#pragma once

#include "copies/instance_token.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <string>
#include <vector>

namespace tastwerk {

// The single-instance token of this logon session, as this start could
// take it (instance_token.h), with the handle that it holds.
struct InstanceToken {
  UniqueHandle handle;
  TokenOutcome outcome;
};
InstanceToken TakeTheInstanceToken();
// For a start that cannot run beside the copy that does: the box that says
// why, so that no start ends without a word.
void TellWhyThisStartEnds(const TokenOutcome& outcome);

// `token` is the single-instance token this copy opened but does not own.
// Returns true once this copy owns it and is to run as `arguments` say;
// false when it is to end.
bool AwaitOurTurn(HANDLE token, const std::vector<std::wstring>& arguments);

}  // namespace tastwerk
