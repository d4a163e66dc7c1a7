// Presses of digit buttons as WinLIRC sends them, and the commands they
// become, in an order that no shift of a block of lines keeps: a test that
// compares the two sees a press lost, doubled or out of turn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

inline int DigitAt(int i) { return (i + i / 10) % 10; }

inline std::string DigitLines(int first, int count) {
  std::string lines;
  for (int i = first; i < first + count; ++i) lines += "0000000000000002 00 " + std::to_string(DigitAt(i)) + " demo\n";
  return lines;
}

// `prefix` stands before each, as the frame to the host puts our handle.
inline std::vector<std::wstring> DigitCommands(int first, int count, std::wstring_view prefix = L"") {
  std::vector<std::wstring> commands;
  for (int i = first; i < first + count; ++i) {
    commands.push_back(std::wstring(prefix) + L"CtrlNumberClick|" + std::to_wstring(DigitAt(i)));
  }
  return commands;
}

}  // namespace tastwerk
