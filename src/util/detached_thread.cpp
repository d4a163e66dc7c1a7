#include "util/detached_thread.h"

#include <system_error>
#include <thread>

namespace tastwerk {

bool StartDetachedThread(std::function<void()> run) {
  try {
    std::thread(std::move(run)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace tastwerk
