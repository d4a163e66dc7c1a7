#include "remote/data_handler.h"

#include "remote/event_line.h"
#include "remote/host_command.h"

#include <utility>

namespace tastwerk {

DataHandler::DataHandler(const KeyMap& keyMap, NumberFormat numbers, LineDecoder decode,
                         ReceivedKeyView& view, HostChannel& host)
    : keyMap_(keyMap), numbers_(std::move(numbers)), decode_(std::move(decode)), view_(view), host_(host) {}

void DataHandler::OnDataArrival(std::string_view bytes) {
  // Swap the lines out first: a nested arrival during Drain() below uses
  // lines_ afresh and must not see or repeat ours.
  framer_.Feed(bytes, lines_);
  std::vector<std::string> lines = std::exchange(lines_, {});
  for (const std::string& line : lines) HandleLine(line);
  host_.Drain();
}

void DataHandler::HandleLine(std::string_view line) {
  const std::optional<RemoteEvent> event = ParseEventLine(decode_(line));
  if (!event) return;
  if (view_.IsShown()) {
    view_.ShowReceivedKey(event->buttonName);
    return;
  }
  std::wstring command = GetHostCommand(event->buttonName, event->repeatCount, keyMap_, numbers_);
  if (!command.empty()) host_.Enqueue(std::move(command));
}

}  // namespace tastwerk
