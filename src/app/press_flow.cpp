/*
 * Bytes from WinLIRC, read from the platform or handed over at a close, pass through Take into the
 * framer, and the lines it completes join one queue. Lines leave that queue from the front, while
 * the host has room, and end as a host command, a name in the view, or just a log entry. A failed
 * or ended connection leads to the reconnect timer. A second timer counts looks at a slow host.
 */
#include "app/press_flow.h"

#include "remote/event_line.h"
#include "remote/host_command.h"

#include <utility>

namespace tastwerk {

// Platform, host, key map and log are kept as references, so they must outlive the flow.
PressFlow::PressFlow(Platform& platform, HostSender& host, const KeyMap& keyMap, NumberFormat numbers,
                     LineDecoder decode, Log& log)
    : platform_(platform),
      host_(host),
      keyMap_(keyMap),
      numbers_(std::move(numbers)),
      decode_(std::move(decode)),
      log_(log) {}

void PressFlow::Connect() {
  if (closed_) return;
  if (log_.on()) log_.Write(L"WinLIRC: connecting to 127.0.0.1:8765");
  // An attempt that never started brings no OnConnectFailed, so the next one must be arranged here
  // or the retries would end.
  if (!platform_.Connect()) ScheduleReconnect();
}

void PressFlow::OnConnected() {
  if (closed_) return;
  if (log_.on()) log_.Write(L"WinLIRC: connected");
  reconnectDelay_.Reset();
  // A partial line of the old connection can never be completed.
  framer_.Reset();
}

void PressFlow::OnConnectFailed() {
  if (closed_) return;
  if (log_.on()) log_.Write(L"WinLIRC: no connection (does it run and listen on port 8765?)");
  ScheduleReconnect();
}

void PressFlow::OnDataWaiting() {
  if (closed_) return;
  // While the host is slow, lines are left in the connection rather than
  // piled up here. The host channel's thread, once it has delivered what
  // waits, hands over the rest and reads on; the settings window has no
  // host and is never busy.
  if (Busy()) return;
  Take(platform_.Read());
}

void PressFlow::OnClosed(std::string_view lastBytes) {
  if (closed_) return;
  // Not held back by Busy(), so the queue can pass kMaxWaitingLines here. Lines still waiting
  // outlive the connection.
  Take(lastBytes);  // the last bytes before a close still count
  if (log_.on()) log_.Write(L"WinLIRC: the connection was closed");
  ScheduleReconnect();
}

void PressFlow::OnTimer(Timer timer) {
  if (closed_) return;
  if (timer == Timer::kReconnect) {
    // The timer repeats until stopped, but one attempt is wanted. Stopped after Connect(), it
    // could take with it the timer that a failed start has just set.
    platform_.StopTimer(Timer::kReconnect);
    Connect();
  } else {
    CheckForAStuckHost();
  }
}

void PressFlow::OnHostHasRoom() {
  if (closed_) return;
  HandleWaitingLines();
}

void PressFlow::OnHostSlow() {
  // A further report during a watch must not set the count back, or a stuck host might never reach
  // the limit.
  if (closed_ || watchingTheHost_) return;
  if (log_.on()) log_.Write(L"the host is slow to take texts: it is watched until it has taken them all");
  watchingTheHost_ = true;
  writtenAtLastCheck_ = host_.WrittenCount();
  checksWithoutProgress_ = 0;
  platform_.StartTimer(Timer::kStuckHostCheck, kStuckHostCheckMs);
}

void PressFlow::Close() {
  if (closed_) return;
  closed_ = true;
  if (log_.on()) log_.Write(L"WinLIRC: connection closed by Tastwerk");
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
    // Taken out of the queue before it is handled; room is asked for again before the next line,
    // since a command sent may have used it up.
    const std::string line = std::move(waiting_.front());
    waiting_.pop_front();
    HandleLine(line);
  }
}

void PressFlow::HandleLine(std::string_view line) {
  const std::optional<RemoteEvent> event = ParseEventLine(decode_(line));
  if (!event) {
    if (log_.on()) LogLine(line, L"ignored: not a button event");
    return;
  }
  if (view_) {
    if (log_.on()) LogLine(line, L"shown in the settings window");
    view_->ShowReceivedKey(event->buttonName);
    return;
  }
  std::wstring command = GetHostCommand(event->buttonName, event->repeatCount, keyMap_, numbers_);
  if (log_.on()) {
    if (!command.empty()) {
      LogLine(line, command);
    } else if (WhySentNothing(event->buttonName, event->repeatCount, keyMap_, numbers_) ==
               SentNothing::kButtonUnassigned) {
      LogLine(line, L"ignored: no function has this button");
    } else {
      LogLine(line, L"ignored: a repeat, and this button acts on the first event of a press only");
    }
  }
  // Last, because the move empties the text that the log still needed.
  if (!command.empty()) host_.Send(std::move(command));
}

void PressFlow::LogLine(std::string_view line, std::wstring_view outcome) {
  log_.Write(L"from WinLIRC: \"" + EscapedBytes(line) + L"\" -> " + std::wstring(outcome));
}

void PressFlow::StopWatchingTheHost() {
  if (watchingTheHost_ && log_.on()) log_.Write(L"the host has taken every text");
  watchingTheHost_ = false;
  platform_.StopTimer(Timer::kStuckHostCheck);
}

void PressFlow::ScheduleReconnect() {
  const int delay = reconnectDelay_.Next();
  if (log_.on()) log_.Write(L"WinLIRC: next attempt in " + std::to_wstring(delay) + L" ms");
  platform_.StartTimer(Timer::kReconnect, delay);
}

// A host that takes texts, however slowly, is caught up with all that
// waits; one that takes none for seconds loses the newest presses, since
// WinLIRC comes first.
void PressFlow::CheckForAStuckHost() {
  // Both must hold: an idle host may still have lines waiting for it here.
  if (!watchingTheHost_ || (host_.Idle() && waiting_.empty())) {
    StopWatchingTheHost();
    return;
  }
  const std::size_t written = host_.WrittenCount();
  if (written != writtenAtLastCheck_) {
    writtenAtLastCheck_ = written;
    checksWithoutProgress_ = 0;
    return;
  }
  // With no progress the fifth look reads on. The count then stays, so each later look does so
  // too, until a text is written.
  if (++checksWithoutProgress_ >= kChecksUntilStuck) ReadOnDroppingTheNewest();
}

void PressFlow::ReadOnDroppingTheNewest() {
  std::size_t dropped = 0;
  for (int helping = 0; helping < kHelpingsPerStuckCheck; ++helping) {
    const std::string received = platform_.Read();
    if (received.empty()) break;
    Take(received);
    // With 60 lines waiting, no room and 10 more read, 70 becomes 64: the 6 newest go.
    for (; waiting_.size() > kMaxWaitingLines; ++dropped) waiting_.pop_back();
  }
  if (dropped != 0 && log_.on()) {
    log_.Write(L"the host has taken no text for 5 s: " + std::to_wstring(dropped) +
               L" lines from WinLIRC dropped, so that WinLIRC is not held up");
  }
}

}  // namespace tastwerk
