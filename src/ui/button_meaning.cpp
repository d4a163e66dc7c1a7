#include "ui/button_meaning.h"

#include "remote/host_command.h"
#include "texts/german.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tastwerk {
namespace {

// The first event of a press, and any later one while the button is held.
constexpr std::uint64_t kPressed = 0;
constexpr std::uint64_t kHeld = 1;

// The function whose command this is; none for the digit command and for
// nothing sent. Each function has a command of its own.
std::optional<std::size_t> FunctionSending(std::wstring_view command) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (kFunctions[i].command == command) return i;
  }
  return std::nullopt;
}

// The functions that hold the name but act neither on a press nor while the
// button is held, in the order in which a received name is compared.
std::vector<std::size_t> HoldersThatDoNotAct(std::wstring_view buttonName, const KeyMap& keyMap,
                                             std::optional<std::size_t> pressed, std::optional<std::size_t> held) {
  std::vector<std::size_t> idle;
  for (std::size_t index : kMatchOrder) {
    if (keyMap[index] == buttonName && index != pressed && index != held) idle.push_back(index);
  }
  return idle;
}

// In a sentence a label stands in quotes: "wirkt als Beenden" would read
// as a verb.
std::wstring QuotedLabel(std::size_t function) {
  const std::wstring_view label = kFunctions[function].label;
  std::wstring quoted;
  quoted.reserve(german::meaning::kLabelOpens.size() + label.size() + german::meaning::kLabelCloses.size());
  quoted.append(german::meaning::kLabelOpens).append(label).append(german::meaning::kLabelCloses);
  return quoted;
}

std::wstring LabelList(const std::vector<std::size_t>& functions) {
  std::wstring list;
  for (std::size_t i = 0; i < functions.size(); ++i) {
    if (i > 0) list += i + 1 == functions.size() ? german::meaning::kListLast : german::meaning::kListSeparator;
    list += QuotedLabel(functions[i]);
  }
  return list;
}

}  // namespace

std::wstring ButtonMeaning(std::wstring_view buttonName, const KeyMap& keyMap, const NumberFormat& numbers,
                           IdleFunctions idleFunctions) {
  if (buttonName.empty()) return {};
  std::wstring line(buttonName);
  line += german::meaning::kNameEnds;

  // A press of a name that some function holds always sends; nothing sent
  // means no function has it and it is no digit.
  const std::wstring onPress = GetHostCommand(buttonName, kPressed, keyMap, numbers);
  if (onPress.empty()) return line += german::meaning::kUnassigned;
  const std::wstring whileHeld = GetHostCommand(buttonName, kHeld, keyMap, numbers);

  // None on a press: a digit, which no assignment overrides.
  const std::optional<std::size_t> pressed = FunctionSending(onPress);
  const std::optional<std::size_t> held = FunctionSending(whileHeld);
  // Only a digit lets another function act on repeats: that one is only
  // half of what its assignment asks for. Not "only while held": many
  // remotes send a repeat even for a short tap, so one tap can enter the
  // digit and then act as that function too.
  const bool heldActsElsewhere = held && held != pressed;
  const std::vector<std::size_t> idle = HoldersThatDoNotAct(buttonName, keyMap, pressed, held);
  // "POWER: Beenden" as the label says it; in a sentence with "wirkt als"
  // the labels stand in quotes.
  const bool sentence = heldActsElsewhere || !idle.empty();
  std::wstring acts = !pressed   ? std::wstring(german::meaning::kDigit) + std::wstring(buttonName)
                      : sentence ? QuotedLabel(*pressed)
                                 : std::wstring(kFunctions[*pressed].label);
  // In a sentence about several functions the repeats are left out: the
  // function that acts says by its label whether it follows them, and the
  // sentence must fit its two lines with a long name.
  if (held && !heldActsElsewhere && !sentence) acts += german::meaning::kAlsoOnRepeats;
  if (heldActsElsewhere) {
    acts += german::meaning::kOnRepeatsAs;
    acts += QuotedLabel(*held);
  }

  if (!sentence) return line += acts;
  line += german::meaning::kActsAs;
  line += acts;
  if (!idle.empty()) {
    line += german::meaning::kNotAs;
    line += idleFunctions == IdleFunctions::kNamed ? LabelList(idle) : german::meaning::More(idle.size());
  }
  return line;
}

std::wstring CommandInWindowWords(std::wstring_view command) {
  if (command.starts_with(kNumberCommandPrefix)) {
    return std::wstring(german::meaning::kDigit) + std::wstring(command.substr(kNumberCommandPrefix.size()));
  }
  if (const std::optional<std::size_t> function = FunctionSending(command)) return QuotedLabel(*function);
  return std::wstring(command);
}

std::wstring WhyNotAssigned(ValueChange change) {
  switch (change) {
    case ValueChange::kNone:
      return {};
    case ValueChange::kCodePage:
      return std::wstring(german::meaning::kNotAssignedCodePage);
    case ValueChange::kNul:
      return std::wstring(german::meaning::kNotAssignedNul);
    case ValueChange::kLineBreak:
      return std::wstring(german::meaning::kNotAssignedLineBreak);
    case ValueChange::kLength:
      return german::meaning::NotAssignedTooLong(kLongestValue);
    case ValueChange::kBlanksAround:
      return std::wstring(german::meaning::kNotAssignedBlanks);
    case ValueChange::kQuotes:
      return std::wstring(german::meaning::kNotAssignedQuotes);
  }
  return {};
}

}  // namespace tastwerk
