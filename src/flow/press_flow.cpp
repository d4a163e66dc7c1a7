#include "flow/press_flow.h"

#include "remote/event_line.h"
#include "remote/host_command.h"
#include "texts/german.h"

#include <utility>

namespace tastwerk {

PressFlow::PressFlow(Platform& platform, Connection& connection, HostSender& host, const KeyMap& keyMap,
                     NumberFormat numbers, LineDecoder decode, Log& log)
    : platform_(platform),
      connection_(connection),
      connectionEnded_(platform.ConnectionEnded()),
      host_(host),
      keyMap_(keyMap),
      numbers_(std::move(numbers)),
      decode_(std::move(decode)),
      log_(log) {}

PressFlow::PressFlow(Platform& platform, std::unique_ptr<Connection> connection, HostSender& host, const KeyMap& keyMap,
                     NumberFormat numbers, LineDecoder decode, Log& log)
    : PressFlow(platform, *connection, host, keyMap, std::move(numbers), std::move(decode), log) {
  ownConnection_ = std::move(connection);
}

void PressFlow::UseSettings(const Settings& settings) {
  Locked lock(lock_);
  keyMap_ = settings.keyMap;
}

void PressFlow::ShowNamesIn(ReceivedKeyView& view) {
  Locked lock(lock_);
  view_ = &view;
}

void PressFlow::ShowNamesWhileShown(ReceivedKeyView* view) {
  Locked lock(lock_);
  shownIn_ = view;
}

void PressFlow::Connect() {
  Locked lock(lock_);
  if (!closed_) StartConnecting();
}

bool PressFlow::OnNews(std::uintptr_t connection, ConnectionNews news) {
  windowThread_.Check("PressFlow::OnNews");
  Locked lock(lock_);
  if (closed_ || !connection_.IsCurrent(connection)) return false;
  switch (news.event) {
    case ConnectionEvent::kConnect:
      if (news.Connected()) {
        OnConnected();
        break;
      }
      if (log_.on()) log_.Write(german::log::NoConnection(port_, news.error));
      connection_.CloseConnection();
      ScheduleReconnect();
      break;
    case ConnectionEvent::kData:
      ReadWhatWaits();
      break;
    case ConnectionEvent::kClose:
      OnClosed(news.error);
      break;
  }
  return true;
}

void PressFlow::OnTimer(Timer timer) {
  windowThread_.Check("PressFlow::OnTimer");
  Locked lock(lock_);
  if (closed_) return;
  if (timer == Timer::kReconnect) {
    platform_.StopTimer(Timer::kReconnect);
    StartConnecting();
  } else {
    LookAtTheHost();
  }
}

void PressFlow::OnHostIsSlow() {
  Locked lock(lock_);
  if (!closed_) Follow(watch_.HostIsSlow(host_.WrittenCount()));
}

void PressFlow::OnHostWatchTick() {
  windowThread_.Check("PressFlow::OnHostWatchTick");
  Locked lock(lock_);
  if (closed_) return;
  if (endUntold_) OnClosed(0);
  Follow(watch_.WatchTick(host_.WriteUnderWayNumber(), host_.WrittenCount()));
}

void PressFlow::Close() {
  Locked lock(lock_);
  if (closed_) return;
  closed_ = true;
  reading_ = false;
  if (log_.on()) log_.Write(german::log::kConnectionClosedByUs);
  platform_.StopTimer(Timer::kReconnect);
  platform_.StopTimer(Timer::kStuckHostLook);
  connection_.CloseConnection();
  waiting_.clear();
}

void PressFlow::Feed() {
  Locked lock(lock_);
  if (closed_) return;
  HandleWaitingLines();
  ReadWhatWaits();
}

void PressFlow::StartConnecting() {
  // The new connection's bytes must never complete a line of the old one,
  // and nothing is read from it before it is known to be connected.
  framer_.Reset();
  reading_ = false;
  if (log_.on()) log_.Write(german::log::Connecting(port_));
  if (!connection_.Connect(port_)) ScheduleReconnect();
}

void PressFlow::OnConnected() {
  if (log_.on()) log_.Write(german::log::kConnected);
  reading_ = true;
  reconnectDelay_.Reset();
  if (view_) return;  // the settings window reads on its own thread
  // The module's presses are read where they are written: on the host
  // channel's thread, which reads on whenever it has delivered what it had,
  // with or without the socket's event to wake it.
  if (!connection_.ReportByEvent() && log_.on()) {
    log_.Write(german::log::kNoEventForTheConnection);
  }
  host_.StartFeeding(*this);
}

void PressFlow::OnClosed(std::uint32_t error) {
  // What the peer sent before it closed still counts.
  std::string rest;
  while (connection_.ReadSome(rest) == Read::kMaybeMore) {
  }
  Take(rest);
  // A host stuck now keeps only a bounded backlog, however much the
  // connection held; one that took a text since keeps it all.
  if (watch_.Stuck()) LogDropped(DropTheNewest());
  reading_ = false;
  endUntold_ = false;
  connection_.CloseConnection();
  if (log_.on()) log_.Write(german::log::ConnectionEnded(error));
  ScheduleReconnect();
}

PressFlow::Read PressFlow::TakeAHelping() {
  std::string received;
  const Read read = connection_.ReadSome(received);
  Take(received);
  if (read == Read::kEnded) EndFound();
  return read;
}

void PressFlow::ReadWhatWaits() {
  // While the host is slow, lines are left in the connection rather than
  // piled up here; whoever delivers them reads on afterwards.
  if (!reading_ || Busy()) return;
  handled_ = 0;
  for (int helping = 0; helping < kHelpingsPerFeed; ++helping) {
    const Read read = TakeAHelping();
    if (read == Read::kEnded || read == Read::kAllRead || handled_ != 0 || Busy()) return;
  }
  // A flood of lines that make nothing: this asks the system about the
  // end, which also wakes the reader again for the rest.
  if (connection_.PeerHasEnded()) EndFound();
}

void PressFlow::Take(std::string_view bytes) {
  framer_.Feed(bytes, completed_);
  for (std::string& line : completed_) waiting_.push_back(std::move(line));
  completed_.clear();
  HandleWaitingLines();
}

void PressFlow::EndFound() {
  reading_ = false;
  if (connectionEnded_.Post(connection_.Current())) return;
  // On the window's thread the end is handled here and now; on the host
  // channel's, at the window's next look (the host watch).
  if (windowThread_.OnItsThread()) {
    OnClosed(0);
  } else {
    endUntold_ = true;
  }
}

void PressFlow::HandleWaitingLines() {
  while (!waiting_.empty() && host_.HasRoom()) {
    const std::string line = std::move(waiting_.front());
    waiting_.pop_front();
    if (HandleLine(line)) ++handled_;
  }
}

bool PressFlow::HandleLine(std::string_view line) {
  const std::optional<RemoteEvent> event = ParseEventLine(decode_(line));
  if (!event) {
    if (log_.on()) LogLine(line, german::log::kNotAnEvent);
    return false;
  }
  if (view_) {
    if (log_.on()) LogLine(line, german::log::kShownInTheSettingsWindow);
    view_->ShowReceivedKey(event->buttonName);
    return true;
  }
  if (shownIn_) {
    if (log_.on()) LogLine(line, german::log::kNotSentWindowShown);
    shownIn_->ShowReceivedKey(event->buttonName);
    return true;
  }
  std::wstring command = GetHostCommand(event->buttonName, event->repeatCount, keyMap_, numbers_);
  lastPress_.button = event->buttonName;
  lastPress_.command = command;
  lastPress_.at = std::chrono::system_clock::now();
  if (command.empty()) {
    lastPress_.whyNothing = WhySentNothing(event->buttonName, event->repeatCount, keyMap_, numbers_);
    if (log_.on()) {
      LogLine(line, lastPress_.whyNothing == SentNothing::kButtonUnassigned ? german::log::kNoFunctionHasIt
                                                                            : german::log::kRepeatOfAFirstEventButton);
    }
    return false;
  }
  // Told once the channel has said whether it took the command: from
  // "AppClose" on it takes none, though the window's thread may still read
  // a press while WinLIRC is being closed.
  const std::wstring told = log_.on() ? command : std::wstring();
  const bool taken = host_.Send(std::move(command));
  if (log_.on()) LogLine(line, taken ? std::wstring_view(told) : german::log::kHostTakesNoMore);
  return taken;
}

void PressFlow::LogLine(std::string_view line, std::wstring_view outcome) {
  log_.Write(german::log::FromWinLirc(EscapedBytes(line), outcome));
}

void PressFlow::ScheduleReconnect() {
  const std::chrono::milliseconds delay = reconnectDelay_.Next();
  if (log_.on()) log_.Write(german::log::NextAttemptIn(delay));
  platform_.StartTimer(Timer::kReconnect, delay);
}

// A host that takes texts, however slowly, is caught up with all that
// waits; one that takes none for seconds loses the newest presses, since
// WinLIRC comes first.
void PressFlow::LookAtTheHost() {
  const SlowHostWatch::Step step = watch_.Look(host_.WrittenCount(), host_.Idle() && waiting_.empty());
  // Behind a host that still holds texts up nobody reads the connection, so
  // it is read here as far as there is room, and its end looked for: the
  // reconnect need not wait for the backlog. The system may tell the end
  // only once what came before it has been read.
  if (watch_.Watching() && reading_) {
    ReadWhileThereIsRoom();
    if (reading_ && connection_.PeerHasEnded()) EndFound();
  }
  Follow(step);
}

void PressFlow::ReadWhileThereIsRoom() {
  for (int helping = 0; helping < kHelpingsPerStuckLook && !Busy(); ++helping) {
    const Read read = TakeAHelping();
    if (read == Read::kEnded || read == Read::kAllRead) return;
  }
}

void PressFlow::Follow(SlowHostWatch::Step step) {
  switch (step) {
    case SlowHostWatch::Step::kNothing:
      break;
    case SlowHostWatch::Step::kStartLooking:
      if (log_.on()) log_.Write(german::log::kHostIsSlow);
      platform_.StartTimer(Timer::kStuckHostLook, timing::kStuckHostLook);
      break;
    case SlowHostWatch::Step::kStopLooking:
      if (log_.on()) log_.Write(german::log::kHostTookEverything);
      platform_.StopTimer(Timer::kStuckHostLook);
      break;
    case SlowHostWatch::Step::kReadOnDroppingTheNewest:
      ReadOnDroppingTheNewest();
      break;
  }
}

void PressFlow::ReadOnDroppingTheNewest() {
  if (!reading_) return;
  std::size_t dropped = 0;
  for (int helping = 0; helping < kHelpingsPerStuckLook; ++helping) {
    std::string received;
    const Read read = connection_.ReadSome(received);
    Take(received);
    dropped += DropTheNewest();
    if (read == Read::kEnded) EndFound();
    if (read != Read::kMaybeMore) break;
  }
  LogDropped(dropped);
}

std::size_t PressFlow::DropTheNewest() {
  std::size_t dropped = 0;
  for (; waiting_.size() > kMaxWaitingLines; ++dropped) waiting_.pop_back();
  return dropped;
}

void PressFlow::LogDropped(std::size_t dropped) {
  if (dropped != 0 && log_.on()) {
    log_.Write(german::log::DroppedAtAStuckHost(watch_.TookNothingFor(), dropped));
  }
}

}  // namespace tastwerk
