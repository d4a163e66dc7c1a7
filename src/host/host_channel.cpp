#include "host/host_channel.h"

#include "host/frame.h"

#include <algorithm>
#include <utility>

namespace tastwerk {
namespace {

bool IsClosed(std::mutex& mutex, const bool& closed) {
  std::lock_guard lock(mutex);
  return closed;
}

}  // namespace

HostChannel::HostChannel(std::shared_ptr<Port> port, std::int32_t ownHandle)
    : port_(std::move(port)), ownHandle_(ownHandle) {}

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
  state_->changed.notify_one();
  if (!thread_.joinable()) thread_ = std::thread(Deliver, state_, port_, ownHandle_);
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
  state_->changed.notify_one();
}

std::size_t HostChannel::WrittenCount() {
  std::lock_guard lock(state_->mutex);
  return state_->written;
}

void HostChannel::Deliver(const std::shared_ptr<State>& state, const std::shared_ptr<Port>& port,
                          std::int32_t ownHandle) {
  for (;;) {
    std::wstring frame;
    bool roomAgain = false;
    {
      std::unique_lock lock(state->mutex);
      state->changed.wait(lock, [&] { return state->closed || !state->queue.empty(); });
      if (state->closed) return;
      frame = BuildFrame(ownHandle, state->queue.front());
      state->queue.pop_front();
      roomAgain = std::exchange(state->roomWanted, false);
    }
    if (roomAgain) port->RoomAgain();
    if (!WaitUntilHostIsFree(*state, *port)) return;
    // A write that has begun is finished whatever happens meanwhile: the
    // host may be handling it already, and a text must arrive whole.
    port->WriteText(frame);
    std::lock_guard lock(state->mutex);
    ++state->written;
  }
}

bool HostChannel::WaitUntilHostIsFree(State& state, Port& port) {
  using std::chrono::milliseconds;
  const Clock::time_point deadline = port.Now() + kEmptyWindowWait;
  Clock::duration slowestAnswer{};
  for (;;) {
    if (IsClosed(state.mutex, state.closed)) return false;
    Clock::time_point now = port.Now();
    if (now >= deadline) return true;
    // A host that answers slowly gets only the time that is left, and is
    // not asked when its answer would come too late: it would still be
    // busy answering when the text is written, and hold that up too.
    if (slowestAnswer < deadline - now) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - now);
      const std::optional<bool> holdsText = port.HostHoldsText(left);
      if (holdsText == false) return !IsClosed(state.mutex, state.closed);
      slowestAnswer = std::max(slowestAnswer, port.Now() - now);
      now = port.Now();
      if (now >= deadline) continue;
    }
    port.Pause(std::min<milliseconds>(kPollInterval, std::chrono::ceil<milliseconds>(deadline - now)));
  }
}

}  // namespace tastwerk
