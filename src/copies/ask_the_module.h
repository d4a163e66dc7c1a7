// What a user's second start tells of the module that runs: it asks the
// module in two sends (where its answer waits, then the answer), and each
// may fail in a way the system documents. A module that does not answer in
// time is busy; one whose window went meanwhile is ending; one that the
// system keeps our messages from (User Interface Privilege Isolation: it
// runs with higher rights) is neither, and the box says so.
#pragma once

#include "copies/instance_token.h"

#include <optional>
#include <string>

namespace tastwerk {

class ModuleAsker {
 public:
  virtual ~ModuleAsker() = default;
  // Asks the module where its answer waits (SendMessageTimeout); a handle
  // when it answered.
  virtual SystemReply AskWhereTheAnswerIs() = 0;
  // Reads the answer from there; its text when it could.
  virtual std::optional<std::wstring> ReadTheAnswer(std::uint32_t& error) = 0;
  // Whether the module's window is still there and has not begun to end.
  virtual bool StillRuns() = 0;
};

// The box: its whole text, and whether it asks to assign the buttons now.
// Only a module that answered can be asked to show its window: one that is
// busy, ending or out of reach would leave the question unanswered.
struct ModuleBox {
  std::wstring text;
  bool asksToAssignNow = false;
};
ModuleBox WhatTheModuleBoxSays(ModuleAsker& module);

}  // namespace tastwerk
