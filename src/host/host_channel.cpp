#include "host/host_channel.h"

#include "texts/german.h"
#include "util/detached_thread.h"

#include <algorithm>
#include <utility>

namespace tastwerk {

std::wstring BuildFrame(std::int32_t ownHandle, std::wstring_view payload) {
  std::wstring frame = std::to_wstring(ownHandle);
  frame += L'|';
  frame += payload;
  return frame;
}

HostChannel::HostChannel(std::shared_ptr<Port> port, std::int32_t ownHandle, std::shared_ptr<Log> log)
    : port_(std::move(port)), log_(std::move(log)), ownHandle_(ownHandle) {
  state_->hostIsSlow = port_->HostIsSlow();
}

HostChannel::~HostChannel() { Close(); }

void HostChannel::StartFeeding(Feeder& feeder) {
  {
    Locked lock(state_->mutex);
    if (state_->closed) return;
    state_->feeder = &feeder;
  }
  StartThread();
  port_->Wake();
}

bool HostChannel::Send(std::wstring payload) {
  {
    Locked lock(state_->mutex);
    if (state_->closed || state_->queue.size() >= kMaxQueued) return false;
    state_->queue.push_back(std::move(payload));
    // The feeder sends on the channel's thread, which delivers as soon as
    // the feeder returns: waking it would only cost a trip through the
    // system.
    if (state_->thread == std::this_thread::get_id()) return true;
  }
  StartThread();
  port_->Wake();
  return true;
}

bool HostChannel::HasRoom() {
  Locked lock(state_->mutex);
  return state_->queue.size() < kMaxQueued;
}

bool HostChannel::Idle() {
  Locked lock(state_->mutex);
  return state_->queue.empty() && !state_->writing;
}

std::size_t HostChannel::WrittenCount() {
  Locked lock(state_->mutex);
  return state_->written;
}

std::size_t HostChannel::WriteUnderWayNumber() {
  Locked lock(state_->mutex);
  return state_->writing ? state_->begun : 0;
}

void HostChannel::Close() {
  {
    Locked lock(state_->mutex);
    state_->closed = true;
    state_->queue.clear();
  }
  port_->Wake();
  // A write that saw the channel open goes out before we return; none
  // begins after. This waits only for the last steps before the write.
  {
    Locked handOver(state_->handOver);
    state_->closedForWrites = true;
  }
  // A feeder that has begun finishes before we return; none begins after.
  Locked feeding(state_->feeding);
}

void HostChannel::StartThread() {
  owner_.Check("HostChannel::StartThread");
  if (threadStarted_) return;
  threadStarted_ = StartDetachedThread(
      [state = state_, port = port_, log = log_, ownHandle = ownHandle_] { Run(state, port, log, ownHandle); });
}

bool HostChannel::IsClosed(State& state) {
  Locked lock(state.mutex);
  return state.closed;
}

void HostChannel::SayHostIsSlow(State& state) {
  // Under the lock, so that nothing reaches the window after Close. A
  // notice that cannot be posted loses nothing: the host watch looks at
  // a write under way anyway.
  Locked lock(state.mutex);
  if (!state.closed) (void)state.hostIsSlow.Post();
}

void HostChannel::Run(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                      const std::shared_ptr<Log>& log, std::int32_t ownHandle) {
  {
    Locked lock(state->mutex);
    state->thread = std::this_thread::get_id();
  }
  for (;;) {
    std::optional<std::wstring> frame;
    bool queueWasFull = false;
    {
      Locked lock(state->mutex);
      if (state->closed) return;
      if (!state->queue.empty()) {
        queueWasFull = state->queue.size() >= kMaxQueued;
        frame = BuildFrame(ownHandle, state->queue.front());
        state->queue.pop_front();
        state->writing = true;
        ++state->begun;
      }
    }
    if (frame) {
      // A full queue means presses are held back in WinLIRC's connection:
      // the window thread watches the host from now on, and with it the
      // connection.
      if (queueWasFull) SayHostIsSlow(*state);
      Deliver(*state, *port, *log, *frame, queueWasFull);
      continue;
    }
    if (!Feed(*state)) return;
    {
      Locked lock(state->mutex);
      if (state->closed) return;
      if (!state->queue.empty()) continue;
    }
    port->WaitForWork();
  }
}

bool HostChannel::Feed(State& state) {
  Locked feeding(state.feeding);
  Feeder* feeder = nullptr;
  {
    Locked lock(state.mutex);
    if (state.closed) return false;
    feeder = state.feeder;
  }
  if (feeder) feeder->Feed();
  return true;
}

void HostChannel::Deliver(State& state, Port& port, Log& log, const std::wstring& frame, bool saidSlow) {
  const Clock::time_point waitStart = port.Now();
  const HostWas host = WaitUntilHostIsFree(state, port, saidSlow);
  bool wrote = false;
  if (host != HostWas::kClosed) {
    state.handOver.lock();
    if (state.closedForWrites) {
      state.handOver.unlock();
    } else {
      const Clock::time_point writeStart = port.Now();
      if (log.on()) LogWrite(log, frame, host, writeStart - waitStart);
      // A write that has begun is finished whatever happens meanwhile: the
      // host may be handling it already, and a text must arrive whole.
      port.WriteText(frame, state.handOver);
      wrote = true;
      const auto handled = std::chrono::duration_cast<std::chrono::milliseconds>(port.Now() - writeStart);
      if (handled >= timing::kHostTookLong && log.on()) {
        log.Write(german::log::HostTookLong(handled));
      }
    }
  }
  Locked lock(state.mutex);
  if (wrote) ++state.written;
  state.writing = false;
}

void HostChannel::LogWrite(Log& log, const std::wstring& frame, HostWas host, Clock::duration waited) {
  switch (host) {
    case HostWas::kFree:
      log.Write(
          german::log::ToTheHostWindowEmpty(frame, std::chrono::duration_cast<std::chrono::milliseconds>(waited)));
      break;
    case HostWas::kHoldingText:
      log.Write(german::log::ToTheHostWrittenOver(frame, timing::kEmptyWindowWait));
      break;
    case HostWas::kSilent:
      log.Write(german::log::ToTheHostUnanswered(frame, timing::kEmptyWindowWait));
      break;
    case HostWas::kClosed:
      break;
  }
}

HostChannel::HostWas HostChannel::WaitUntilHostIsFree(State& state, Port& port, bool saidSlow) {
  using std::chrono::milliseconds;
  const Clock::time_point deadline = port.Now() + timing::kEmptyWindowWait;
  Clock::duration slowestAnswer{};
  HostWas host = HostWas::kSilent;
  for (;;) {
    if (IsClosed(state)) return HostWas::kClosed;
    Clock::time_point now = port.Now();
    if (now >= deadline) return host;
    // A host that answers slowly gets only the time that is left, and is
    // not asked when its answer would come too late: it would still be
    // busy answering when the text is written, and hold that up too.
    if (slowestAnswer < deadline - now) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - now);
      const std::optional<bool> holdsText = port.HostHoldsText(left);
      if (holdsText == false) return HostWas::kFree;
      if (holdsText) host = HostWas::kHoldingText;
      if (!saidSlow) {
        saidSlow = true;
        SayHostIsSlow(state);
      }
      slowestAnswer = std::max(slowestAnswer, port.Now() - now);
      now = port.Now();
      if (now >= deadline) continue;
    }
    port.Pause(std::min<milliseconds>(timing::kHostPoll, std::chrono::ceil<milliseconds>(deadline - now)));
  }
}

}  // namespace tastwerk
