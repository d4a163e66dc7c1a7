#include "util/detached_thread.h"

#include "util/unique_handle_win.h"

#include <memory>

namespace tastwerk {
namespace {

DWORD WINAPI RunAndForget(void* start) {
  const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(start));
  (*run)();
  return 0;
}

}  // namespace

bool StartDetachedThread(std::function<void()> run) {
  auto start = std::make_unique<std::function<void()>>(std::move(run));
  const UniqueHandle thread(::CreateThread(nullptr, 0, RunAndForget, start.get(), 0, nullptr));
  if (!thread) return false;
  start.release();  // the thread's now
  return true;
}

}  // namespace tastwerk
