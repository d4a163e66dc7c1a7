#include "copies/instance_token.h"

#include "texts/german.h"

namespace tastwerk {

TokenOutcome TakeInstanceToken(InstanceTokenCalls& calls) {
  const SystemReply created = calls.CreateOwned();
  if (created.handle) {
    return {created.error == system_error::kAlreadyExists ? TokenTaken::kAnotherCopys : TokenTaken::kOurs, 0};
  }
  // The token exists, and its creator's security refuses us full access:
  // a copy with other rights made it. Waiting needs less.
  if (created.error != system_error::kAccessDenied) return {TokenTaken::kFailed, created.error};
  const SystemReply opened = calls.OpenToWait();
  if (opened.handle) return {TokenTaken::kAnotherCopys, 0};
  return {TokenTaken::kOtherRights, opened.error};
}

std::wstring WhyThisStartEnds(const TokenOutcome& outcome) {
  switch (outcome.taken) {
    case TokenTaken::kOurs:
    case TokenTaken::kAnotherCopys:
      return {};
    case TokenTaken::kOtherRights:
      return std::wstring(german::box::kRunsWithOtherRights);
    case TokenTaken::kFailed:
      return german::box::NoInstanceToken(outcome.error);
  }
  return {};
}

}  // namespace tastwerk
