#include "copies/ask_the_module.h"

#include "texts/german.h"

namespace tastwerk {
namespace {

// Why an ask that failed failed, once it has.
std::wstring WhyNoAnswer(ModuleAsker& module, std::uint32_t error) {
  if (error == system_error::kAccessDenied) return german::box::ModuleRunsWithOtherRightsText();
  if (error == system_error::kInvalidWindowHandle || !module.StillRuns()) return german::box::ModuleEndingText();
  return german::box::ModuleRunsText({});
}

}  // namespace

ModuleBox WhatTheModuleBoxSays(ModuleAsker& module) {
  const SystemReply where = module.AskWhereTheAnswerIs();
  if (!where.handle) return {WhyNoAnswer(module, where.error)};
  std::uint32_t error = 0;
  const std::optional<std::wstring> answer = module.ReadTheAnswer(error);
  // The module may end between the two sends: its answer goes with its window.
  if (!answer) return {WhyNoAnswer(module, error)};
  return {german::box::ModuleRunsAssignNowText(*answer), true};
}

}  // namespace tastwerk
