#include "remote/data_handler.h"

#include "remote/event_line.h"
#include "remote/host_command.h"

#include <utility>

namespace tastwerk {

DataHandler::DataHandler(const KeyMap& keyMap, NumberFormat numbers, LineDecoder decode,
                         ReceivedKeyView& view, HostSender& host)
    : keyMap_(keyMap), numbers_(std::move(numbers)), decode_(std::move(decode)), view_(view), host_(host) {}

void DataHandler::OnDataArrival(std::string_view bytes) {
  framer_.Feed(bytes, completed_);
  for (std::string& line : completed_) waiting_.push_back(std::move(line));
  completed_.clear();
  ProcessWaitingLines();
}

void DataHandler::ProcessWaitingLines() {
  while (!waiting_.empty() && host_.HasRoom()) {
    const std::string line = std::move(waiting_.front());
    waiting_.pop_front();
    HandleLine(line);
  }
}

std::size_t DataHandler::DropLinesBeyondBound() {
  std::size_t dropped = 0;
  for (; waiting_.size() > kMaxWaitingLines; ++dropped) waiting_.pop_back();
  return dropped;
}

void DataHandler::HandleLine(std::string_view line) {
  const std::optional<RemoteEvent> event = ParseEventLine(decode_(line));
  if (!event) return;
  if (view_.IsShown()) {
    view_.ShowReceivedKey(event->buttonName);
    return;
  }
  std::wstring command = GetHostCommand(event->buttonName, event->repeatCount, keyMap_, numbers_);
  if (!command.empty()) host_.Send(std::move(command));
}

}  // namespace tastwerk
