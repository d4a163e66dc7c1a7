#include "host/host_channel.h"

#include "host/frame.h"

#include <algorithm>
#include <utility>

namespace tastwerk {
namespace {

bool IsClosed(WaitLock& mutex, const bool& closed) {
  std::lock_guard lock(mutex);
  return closed;
}

}  // namespace

HostChannel::HostChannel(std::shared_ptr<Port> port, std::int32_t ownHandle, std::shared_ptr<Log> log)
    : port_(std::move(port)), log_(std::move(log)), ownHandle_(ownHandle) {}

HostChannel::~HostChannel() {
  Close();
  if (thread_.joinable()) thread_.detach();
}

void HostChannel::StartFeeding(Feeder& feeder) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->feeder = &feeder;
  }
  StartThread();
  port_->Wake();
}

void HostChannel::Send(std::wstring payload) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed || state_->queue.size() >= kMaxQueued) return;
    state_->queue.push_back(std::move(payload));
    // The feeder sends on the channel's thread, which delivers as soon as
    // the feeder returns: waking it would only cost a trip through the
    // system.
    if (state_->thread == std::this_thread::get_id()) return;
  }
  StartThread();
  port_->Wake();
}

bool HostChannel::HasRoom() {
  std::lock_guard lock(state_->mutex);
  return state_->queue.size() < kMaxQueued;
}

bool HostChannel::Idle() {
  std::lock_guard lock(state_->mutex);
  return state_->queue.empty() && !state_->writing;
}

void HostChannel::Close() {
  {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->queue.clear();
  }
  port_->Wake();
  // A feeder that has begun finishes before we return; none begins after.
  std::lock_guard feeding(state_->feeding);
}

std::size_t HostChannel::WrittenCount() {
  std::lock_guard lock(state_->mutex);
  return state_->written;
}

void HostChannel::StartThread() {
  if (!thread_.joinable()) thread_ = std::thread(Run, state_, port_, log_, ownHandle_);
}

void HostChannel::Run(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                      const std::shared_ptr<Log>& log, std::int32_t ownHandle) {
  {
    std::lock_guard lock(state->mutex);
    state->thread = std::this_thread::get_id();
  }
  for (;;) {
    std::optional<std::wstring> frame;
    {
      std::lock_guard lock(state->mutex);
      if (state->closed) return;
      if (!state->queue.empty()) {
        frame = BuildFrame(ownHandle, state->queue.front());
        state->queue.pop_front();
        state->writing = true;
      }
    }
    if (frame) {
      Deliver(*state, *port, *log, *frame);
      continue;
    }
    if (!Feed(*state)) return;
    {
      std::lock_guard lock(state->mutex);
      if (state->closed) return;
      if (!state->queue.empty()) continue;
    }
    port->WaitForWork();
  }
}

bool HostChannel::Feed(State& state) {
  std::lock_guard feeding(state.feeding);
  Feeder* feeder = nullptr;
  {
    std::lock_guard lock(state.mutex);
    if (state.closed) return false;
    feeder = state.feeder;
  }
  if (feeder) feeder->Feed();
  return true;
}

void HostChannel::Deliver(State& state, Port& port, Log& log, const std::wstring& frame) {
  const Clock::time_point waitStart = port.Now();
  const HostWas host = WaitUntilHostIsFree(state, port);
  if (host != HostWas::kClosed) {
    const Clock::time_point writeStart = port.Now();
    if (log.on()) LogWrite(log, frame, host, writeStart - waitStart);
    // A write that has begun is finished whatever happens meanwhile: the
    // host may be handling it already, and a text must arrive whole.
    port.WriteText(frame);
    const auto handled = std::chrono::duration_cast<std::chrono::milliseconds>(port.Now() - writeStart);
    if (handled >= std::chrono::seconds(1) && log.on()) {
      log.Write(L"to the host: it took " + std::to_wstring(handled.count()) + L" ms to handle the text (busy)");
    }
  }
  std::lock_guard lock(state.mutex);
  if (host != HostWas::kClosed) ++state.written;
  state.writing = false;
}

void HostChannel::LogWrite(Log& log, const std::wstring& frame, HostWas host, Clock::duration waited) {
  const std::wstring text = L"to the host: \"" + frame + L"\"";
  switch (host) {
    case HostWas::kFree:
      log.Write(text + L", its window empty after " +
                std::to_wstring(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()) + L" ms");
      break;
    case HostWas::kHoldingText:
      log.Write(text + L", written over the text it had not taken within 2.55 s");
      break;
    case HostWas::kSilent:
      log.Write(text + L", written although the host has not answered for 2.55 s (busy or hung)");
      break;
    case HostWas::kClosed:
      break;
  }
}

HostChannel::HostWas HostChannel::WaitUntilHostIsFree(State& state, Port& port) {
  using std::chrono::milliseconds;
  const Clock::time_point deadline = port.Now() + kEmptyWindowWait;
  Clock::duration slowestAnswer{};
  HostWas host = HostWas::kSilent;
  bool saidSlow = false;
  for (;;) {
    if (IsClosed(state.mutex, state.closed)) return HostWas::kClosed;
    Clock::time_point now = port.Now();
    if (now >= deadline) return host;
    // A host that answers slowly gets only the time that is left, and is
    // not asked when its answer would come too late: it would still be
    // busy answering when the text is written, and hold that up too.
    if (slowestAnswer < deadline - now) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - now);
      const std::optional<bool> holdsText = port.HostHoldsText(left);
      if (holdsText == false) return IsClosed(state.mutex, state.closed) ? HostWas::kClosed : HostWas::kFree;
      if (holdsText) host = HostWas::kHoldingText;
      if (!saidSlow) {
        saidSlow = true;
        port.HostIsSlow();
      }
      slowestAnswer = std::max(slowestAnswer, port.Now() - now);
      now = port.Now();
      if (now >= deadline) continue;
    }
    port.Pause(std::min<milliseconds>(kPollInterval, std::chrono::ceil<milliseconds>(deadline - now)));
  }
}

}  // namespace tastwerk
