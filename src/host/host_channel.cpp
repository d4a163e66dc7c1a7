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

void HostChannel::Send(std::wstring payload) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed || state_->queue.size() >= kMaxQueued) return;
    state_->queue.push_back(std::move(payload));
  }
  state_->changed.WakeOne();
  if (!thread_.joinable()) thread_ = std::thread(Deliver, state_, port_, log_, ownHandle_);
}

bool HostChannel::HasRoom() {
  std::lock_guard lock(state_->mutex);
  if (state_->queue.size() < kMaxQueued) return true;
  state_->roomWanted = true;
  return false;
}

void HostChannel::Close() {
  {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->queue.clear();
  }
  state_->changed.WakeOne();
}

std::size_t HostChannel::WrittenCount() {
  std::lock_guard lock(state_->mutex);
  return state_->written;
}

void HostChannel::Deliver(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                          const std::shared_ptr<Log>& log, std::int32_t ownHandle) {
  for (;;) {
    std::wstring frame;
    bool roomAgain = false;
    {
      std::lock_guard lock(state->mutex);
      while (!state->closed && state->queue.empty()) state->changed.Wait(state->mutex);
      if (state->closed) return;
      frame = BuildFrame(ownHandle, state->queue.front());
      state->queue.pop_front();
      if (state->roomWanted && state->queue.size() <= kMaxQueued / 2) {
        state->roomWanted = false;
        roomAgain = true;
      }
    }
    if (roomAgain) port->RoomAgain();
    const Clock::time_point waitStart = port->Now();
    const HostWas host = WaitUntilHostIsFree(*state, *port);
    if (host == HostWas::kClosed) return;
    const Clock::time_point writeStart = port->Now();
    if (log->on()) LogWrite(*log, frame, host, writeStart - waitStart);
    // A write that has begun is finished whatever happens meanwhile: the
    // host may be handling it already, and a text must arrive whole.
    port->WriteText(frame);
    const auto handled = std::chrono::duration_cast<std::chrono::milliseconds>(port->Now() - writeStart);
    if (handled >= std::chrono::seconds(1) && log->on()) {
      log->Write(L"to the host: it took " + std::to_wstring(handled.count()) + L" ms to handle the text (busy)");
    }
    std::lock_guard lock(state->mutex);
    ++state->written;
  }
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
      slowestAnswer = std::max(slowestAnswer, port.Now() - now);
      now = port.Now();
      if (now >= deadline) continue;
    }
    port.Pause(std::min<milliseconds>(kPollInterval, std::chrono::ceil<milliseconds>(deadline - now)));
  }
}

}  // namespace tastwerk
