#include "app/press_flow.h"

#include "remote/event_line.h"
#include "remote/host_command.h"

#include <utility>

namespace tastwerk {

PressFlow::PressFlow(Platform& platform, HostSender& host, const KeyMap& keyMap, NumberFormat numbers,
                     LineDecoder decode)
    : platform_(platform), host_(host), keyMap_(keyMap), numbers_(std::move(numbers)), decode_(std::move(decode)) {}

void PressFlow::Connect() {
  if (closed_) return;
  if (!platform_.Connect()) ScheduleReconnect();
}

void PressFlow::OnConnected() {
  if (closed_) return;
  reconnectDelay_.Reset();
  StopPause();
  // A partial line of the old connection can never be completed.
  framer_.Reset();
}

void PressFlow::OnConnectFailed() {
  if (closed_) return;
  StopPause();
  ScheduleReconnect();
}

void PressFlow::OnDataWaiting() {
  if (closed_) return;
  // While the host is slow, lines are left in the connection rather than
  // piled up here; reading goes on when the host channel has room again.
  if (Busy()) {
    Pause();
    return;
  }
  Take(platform_.Read());
}

void PressFlow::OnClosed(std::string_view lastBytes) {
  if (closed_) return;
  Take(lastBytes);  // the last bytes before a close still count
  StopPause();
  ScheduleReconnect();
}

void PressFlow::OnTimer(Timer timer) {
  if (closed_) return;
  if (timer == Timer::kReconnect) {
    platform_.StopTimer(Timer::kReconnect);
    Connect();
  } else {
    CheckForAStuckHost();
  }
}

void PressFlow::OnHostHasRoom() {
  if (closed_) return;
  HandleWaitingLines();
  ResumeIfPaused();
}

void PressFlow::Close() {
  if (closed_) return;
  closed_ = true;
  platform_.StopTimer(Timer::kReconnect);
  platform_.StopTimer(Timer::kStuckHostCheck);
  platform_.CloseConnection();
  waiting_.clear();
}

void PressFlow::Take(std::string_view bytes) {
  framer_.Feed(bytes, completed_);
  for (std::string& line : completed_) waiting_.push_back(std::move(line));
  completed_.clear();
  HandleWaitingLines();
}

void PressFlow::HandleWaitingLines() {
  while (!waiting_.empty() && host_.HasRoom()) {
    const std::string line = std::move(waiting_.front());
    waiting_.pop_front();
    HandleLine(line);
  }
}

void PressFlow::HandleLine(std::string_view line) {
  const std::optional<RemoteEvent> event = ParseEventLine(decode_(line));
  if (!event) return;
  if (view_) {
    view_->ShowReceivedKey(event->buttonName);
    return;
  }
  std::wstring command = GetHostCommand(event->buttonName, event->repeatCount, keyMap_, numbers_);
  if (!command.empty()) host_.Send(std::move(command));
}

void PressFlow::Pause() {
  if (paused_) return;
  paused_ = true;
  writtenAtLastCheck_ = host_.WrittenCount();
  checksWithoutProgress_ = 0;
  platform_.StartTimer(Timer::kStuckHostCheck, kStuckHostCheckMs);
}

void PressFlow::StopPause() {
  if (!paused_) return;
  paused_ = false;
  platform_.StopTimer(Timer::kStuckHostCheck);
}

void PressFlow::ResumeIfPaused() {
  if (paused_ && !Busy()) {
    StopPause();
    platform_.ResumeReading();
  }
}

void PressFlow::ScheduleReconnect() { platform_.StartTimer(Timer::kReconnect, reconnectDelay_.Next()); }

// While reading pauses: a host that takes texts, however slowly, is caught
// up with all that waits; one that takes none for seconds loses the newest
// presses, since WinLIRC comes first.
void PressFlow::CheckForAStuckHost() {
  if (!paused_) {
    platform_.StopTimer(Timer::kStuckHostCheck);
    return;
  }
  const std::size_t written = host_.WrittenCount();
  if (written != writtenAtLastCheck_) {
    writtenAtLastCheck_ = written;
    checksWithoutProgress_ = 0;
    return;
  }
  if (++checksWithoutProgress_ >= kChecksUntilStuck) ReadOnDroppingTheNewest();
}

void PressFlow::ReadOnDroppingTheNewest() {
  for (int helping = 0; helping < kHelpingsPerStuckCheck; ++helping) {
    const std::string received = platform_.Read();
    if (received.empty()) return;
    Take(received);
    while (waiting_.size() > kMaxWaitingLines) waiting_.pop_back();
  }
}

}  // namespace tastwerk
