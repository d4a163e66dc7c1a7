#include "presses.h"

#include "remote/host_command.h"
#include "util/ansi_win.h"

#include "common/text.h"

#include "ascii_text.h"

#include <cstdio>
#include <cwchar>
#include <random>

namespace bench {

std::vector<std::pair<std::string, std::string>> Buttons() {
  std::vector<std::pair<std::string, std::string>> buttons;
  for (int digit = 0; digit < 10; ++digit) {
    const std::string button = std::to_string(digit);
    buttons.emplace_back(button, tastwerk::ToAnsi(std::wstring(tastwerk::kNumberCommandPrefix) + Widen(button)));
  }
  for (std::size_t function = 0; function < tastwerk::kFunctionCount; ++function) {
    char name[8];
    std::snprintf(name, sizeof name, "FN%02zu", function + 1);
    buttons.emplace_back(name, tastwerk::ToAnsi(tastwerk::kFunctions[function].command));
  }
  return buttons;
}

std::vector<Press> MakePresses(std::size_t count, unsigned seed) {
  static const std::vector<std::pair<std::string, std::string>> buttons = Buttons();
  std::minstd_rand random(seed);
  std::vector<Press> presses;
  presses.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& [button, command] = buttons[static_cast<std::size_t>(random() % buttons.size())];
    char code[17];
    std::snprintf(code, sizeof code, "%016zx", i + 1);
    presses.push_back({std::string(code) + " 00 " + button + " bench\n", command});
  }
  return presses;
}

tastwerk::KeyMap BenchKeyMap() {
  tastwerk::KeyMap keys;
  for (std::size_t i = 0; i < tastwerk::kFunctionCount; ++i) {
    wchar_t name[8];
    std::swprintf(name, 8, L"FN%02zu", i + 1);
    keys[i] = name;
  }
  return keys;
}

std::vector<std::string> ExpectedTexts(const std::vector<Press>& presses, const Link& link, const std::string& box) {
  std::vector<std::string> texts;
  texts.reserve(presses.size());
  for (const Press& press : presses) {
    texts.push_back(link.framed ? outside::EscapeBytes(box + "|" + press.command)
                                : outside::EscapeBytes(press.line.substr(0, press.line.size() - 1)));
  }
  return texts;
}

std::string FloodCommands(const std::vector<Press>& presses, std::size_t piece) {
  std::string all;
  for (const Press& press : presses) all += press.line;
  std::string commands;
  for (std::size_t at = 0; at < all.size(); at += piece) {
    commands += "send " + outside::EscapeBytes(all.substr(at, piece)) + "\n";
  }
  return commands;
}

}  // namespace bench
