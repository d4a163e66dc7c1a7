// WinLIRC's connection as Windows documents a non-blocking socket, and no
// more than that, where Wine happens to promise more:
// - FD_CLOSE is signalled once, and may come in the same signal as the last
//   data, or only once a read has drained the data (as Wine does; the
//   documentation allows both: TellTheEndOnlyOnceRead);
// - FD_READ is signalled again only after a recv, and then only while data
//   remains or when new data comes;
// - told by event (WSAEventSelect), news sets one auto-reset event that the
//   host channel's thread waits on; told by messages, each notice is a
//   message for the window's thread.
// Window messages wait in a queue until the test, as the window's thread,
// pumps them. Timers only record that they run; the test fires them.
#pragma once

#include "flow/press_flow.h"
#include "connection_news.h"
#include "fake_host_port.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tastwerk {

class DocumentedSocket final : public PressFlow::Platform, public Connection {
 public:
  using Timer = PressFlow::Timer;

  // `channelPort` holds the socket's event as the host channel's thread
  // waits for it.
  explicit DocumentedSocket(FakeHostPort& channelPort) : port_(channelPort) {}

  // --- The system refuses to report by event.
  void RefuseEvents() {
    std::lock_guard lock(mutex_);
    eventsRefused_ = true;
  }
  // From now on the peer's end is recorded only once a read has taken all
  // that came before it.
  void TellTheEndOnlyOnceRead() {
    std::lock_guard lock(mutex_);
    endOnlyOnceRead_ = true;
  }
  // What WinLIRC sends at once on the next connection it accepts.
  void SendOnAccept(std::string bytes) {
    std::lock_guard lock(mutex_);
    onAccept_ = std::move(bytes);
  }

  // --- WinLIRC's side. `bytes` and the end, if asked for, come in one signal.
  void PeerSends(const std::string& bytes, bool thenEnds = false) {
    std::lock_guard lock(mutex_);
    if (!open_ || peerEnded_) return;
    unread_ += bytes;
    if (thenEnds) peerEnded_ = true;
    Announce(!bytes.empty(), thenEnds);
  }
  void PeerEnds() { PeerSends("", true); }

  // --- The window's thread: handles every message posted so far, and any
  // posted while it does.
  void PumpMessages(PressFlow& flow) {
    for (;;) {
      std::function<void(PressFlow&)> message;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;
        message = std::move(queue_.front());
        queue_.pop_front();
      }
      message(flow);
    }
  }
  // Posted from the host channel's thread, as the window object's port does.
  void PostHostIsSlow() {
    std::lock_guard lock(mutex_);
    queue_.push_back([](PressFlow& flow) { flow.OnHostIsSlow(); });
  }
  bool Runs(Timer timer) {
    std::lock_guard lock(mutex_);
    return running_.count(timer) != 0;
  }
  // How often `timer` fires; 0 while it does not run.
  std::chrono::milliseconds Period(Timer timer) {
    std::lock_guard lock(mutex_);
    const auto found = running_.find(timer);
    return found == running_.end() ? std::chrono::milliseconds{0} : found->second;
  }
  std::uintptr_t current() {
    std::lock_guard lock(mutex_);
    return connection_;
  }
  int connects() {
    std::lock_guard lock(mutex_);
    return connects_;
  }

  // --- PressFlow::Platform, called under the flow's lock.
  bool Connect(std::uint16_t) override {
    std::lock_guard lock(mutex_);
    ++connects_;
    ++connection_;
    open_ = true;
    byEvent_ = false;
    peerEnded_ = false;
    readRecorded_ = false;
    endRecorded_ = false;
    endSeen_ = false;
    unread_ = std::exchange(onAccept_, {});
    const std::uintptr_t connection = connection_;
    Post(connection, News::kConnected);
    Announce(!unread_.empty(), false);
    return true;
  }
  void CloseConnection() override {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  bool IsCurrent(std::uintptr_t connection) override {
    std::lock_guard lock(mutex_);
    return open_ && connection == connection_;
  }
  std::uintptr_t Current() override {
    std::lock_guard lock(mutex_);
    return connection_;
  }
  PressFlow::Read ReadSome(std::string& received) override {
    std::lock_guard lock(mutex_);
    if (!open_) return PressFlow::Read::kAllRead;
    readRecorded_ = false;  // any recv enables FD_READ again
    if (unread_.empty()) return peerEnded_ ? PressFlow::Read::kEnded : PressFlow::Read::kAllRead;
    // One recv: whatever waits, up to the size asked for.
    const std::size_t count = std::min<std::size_t>(unread_.size(), kRecvBytes);
    received.append(unread_, 0, count);
    unread_.erase(0, count);
    Announce(!unread_.empty(), peerEnded_);
    return PressFlow::Read::kMaybeMore;
  }
  bool ReportByEvent() override {
    std::lock_guard lock(mutex_);
    if (eventsRefused_ || !open_) return false;
    byEvent_ = true;
    // Data that waits already is recorded at once.
    readRecorded_ = false;
    Announce(!unread_.empty(), false);
    return true;
  }
  bool PeerHasEnded() override {
    std::lock_guard lock(mutex_);
    if (!open_ || !byEvent_) return false;
    // WSAEnumNetworkEvents: hands over what was recorded and resets the
    // event, but enables no notice again (for FD_READ only a recv does);
    // the window object remembers the end and sets the event again for the
    // reader.
    if (endRecorded_) endSeen_ = true;
    port_.ResetSocketSignal();
    port_.SignalSocket();
    ++endChecks_;
    return endSeen_;
  }
  // As the window object's notice: the end comes back as the system's
  // FD_CLOSE would, about the connection the flow names.
  Notice ConnectionEnded() override {
    return Notice(
        [](void* socket, unsigned, std::uintptr_t connection) {
          auto& self = *static_cast<DocumentedSocket*>(socket);
          std::lock_guard lock(self.mutex_);
          self.Post(connection, News::kClosed);
          return true;
        },
        this, 0);
  }
  void StartTimer(Timer timer, std::chrono::milliseconds period) override {
    std::lock_guard lock(mutex_);
    running_[timer] = period;
  }
  void StopTimer(Timer timer) override {
    std::lock_guard lock(mutex_);
    running_.erase(timer);
  }

 private:
  static constexpr std::size_t kRecvBytes = 4096;

  // Records the news and signals it, once each until it is enabled again.
  void Announce(bool data, bool end) {
    if (endOnlyOnceRead_ && !unread_.empty()) end = false;
    const bool newRead = data && !readRecorded_;
    const bool newEnd = end && !endRecorded_;
    if (newRead) readRecorded_ = true;
    if (newEnd) endRecorded_ = true;
    if (!newRead && !newEnd) return;
    if (byEvent_) {
      port_.SignalSocket();
      return;
    }
    if (newRead) Post(connection_, News::kData);
    if (newEnd) Post(connection_, News::kClosed);
  }
  void Post(std::uintptr_t connection, ConnectionNews news) {
    queue_.push_back([connection, news](PressFlow& flow) { flow.OnNews(connection, news); });
  }

  FakeHostPort& port_;
  std::mutex mutex_;
  std::deque<std::function<void(PressFlow&)>> queue_;
  std::map<Timer, std::chrono::milliseconds> running_;
  std::string onAccept_;
  std::string unread_;
  std::uintptr_t connection_ = 0;
  int connects_ = 0;
  int endChecks_ = 0;
  bool eventsRefused_ = false;
  bool endOnlyOnceRead_ = false;
  bool open_ = false;
  bool byEvent_ = false;
  bool peerEnded_ = false;
  // Signalled, and not signalled again until enabled: FD_READ by a recv,
  // FD_CLOSE never.
  bool readRecorded_ = false;
  bool endRecorded_ = false;
  bool endSeen_ = false;  // handed over by PeerHasEnded, and remembered
};

}  // namespace tastwerk
