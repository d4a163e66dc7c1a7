// The single-instance token, as a start takes it: ours, another copy's that
// we may wait on, or another copy's that we may not even wait on. The token
// of a copy that runs with other rights (as administrator, say, beside a
// start at normal rights) may refuse the full access that creating asks
// for, while waiting needs only SYNCHRONIZE. The decision reads the
// system's documented results, so that it can be shown without Windows.
#pragma once

#include <cstdint>
#include <string>

namespace tastwerk {

// GetLastError's values that the decisions read, as Windows documents them.
namespace system_error {
inline constexpr std::uint32_t kAccessDenied = 5;          // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kInvalidWindowHandle = 1400;  // ERROR_INVALID_WINDOW_HANDLE
inline constexpr std::uint32_t kAlreadyExists = 183;       // ERROR_ALREADY_EXISTS
}  // namespace system_error

// What a call gave: a handle (which the platform keeps), and the last error.
struct SystemReply {
  bool handle = false;
  std::uint32_t error = 0;
};

class InstanceTokenCalls {
 public:
  virtual ~InstanceTokenCalls() = default;
  // Creates the token, owned by us, or opens it with full access if it
  // exists (CreateMutexW with bInitialOwner).
  virtual SystemReply CreateOwned() = 0;
  // Opens an existing token only to wait on it (OpenMutexW with SYNCHRONIZE).
  virtual SystemReply OpenToWait() = 0;
};

enum class TokenTaken {
  kOurs,            // this copy runs
  kAnotherCopys,    // held, not owned: this start waits its turn (second_start.h)
  kOtherRights,     // another copy runs with rights that let this start not even wait on it
  kFailed,          // the system gave no token at all
};

struct TokenOutcome {
  TokenTaken taken = TokenTaken::kFailed;
  std::uint32_t error = 0;  // for kFailed
};

TokenOutcome TakeInstanceToken(InstanceTokenCalls& calls);

// What the box says to a start that cannot run, so that no start ends
// without a word; empty where nothing is to be said.
std::wstring WhyThisStartEnds(const TokenOutcome& outcome);

}  // namespace tastwerk
