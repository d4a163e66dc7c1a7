// What the rest of the program needs of the way to the host: hand over a
// text, learn whether there is room for another, and end it. The channel
// delivers in the background, so none of these waits for the host.
#pragma once

#include <cstddef>
#include <string>

namespace tastwerk {

// What gives the channel texts on the channel's own thread, so that a press
// reaches the host without a hand-over between threads.
class Feeder {
 public:
  virtual ~Feeder() = default;
  // Called on the channel's thread whenever its queue is empty, never after
  // Close has returned; may Send. Must not wait for the host.
  virtual void Feed() = 0;
};

class HostSender {
 public:
  virtual ~HostSender() = default;
  // Puts `payload` behind the texts already waiting; each is written once,
  // in this order. Dropped only when there is no room or after Close; false
  // then, so that the caller can say what became of it.
  virtual bool Send(std::wstring payload) = 0;
  // False while the waiting texts fill the queue. The channel asks its
  // feeder for more once it has delivered them, so a caller that holds
  // lines back hands them over then.
  virtual bool HasRoom() = 0;
  // Nothing waits and nothing is being written.
  virtual bool Idle() = 0;
  // How many texts have been written so far: a host that takes none for a
  // while is stuck, not just slow.
  virtual std::size_t WrittenCount() = 0;
  // The write under way, numbered from 1 in the order writes began; 0 while
  // none is. The same number twice, some time apart, is one slow write.
  virtual std::size_t WriteUnderWayNumber() = 0;
  // From now on `feeder` is asked for texts whenever the queue is empty,
  // until Close. Asking again with the same feeder changes nothing.
  virtual void StartFeeding(Feeder& feeder) = 0;
  // The window is going away: what waits is dropped and nothing more is
  // written. Returns once no write can begin any more.
  virtual void Close() = 0;
};

}  // namespace tastwerk
