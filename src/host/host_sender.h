// What the rest of the program needs of the way to the host: hand over a
// text, learn whether there is room for another, and end it. The channel
// delivers in the background, so none of these waits for the host.
#pragma once

#include <cstddef>
#include <string>

namespace tastwerk {

class HostSender {
 public:
  virtual ~HostSender() = default;
  // Puts `payload` behind the texts already waiting; each is written once,
  // in this order. Dropped only when there is no room or after Close.
  virtual void Send(std::wstring payload) = 0;
  // False while the waiting texts fill the queue. The channel's thread asks
  // for more once it has delivered them (HostChannel::Feeder), so a caller
  // that holds lines back hands them over then.
  virtual bool HasRoom() = 0;
  // Nothing waits and nothing is being written.
  virtual bool Idle() = 0;
  // How many texts have been written so far: a host that takes none for a
  // while is stuck, not just slow.
  virtual std::size_t WrittenCount() = 0;
  // The window is going away: what waits is dropped and nothing more is
  // written.
  virtual void Close() = 0;
};

}  // namespace tastwerk
