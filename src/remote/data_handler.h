// What happens to the bytes WinLIRC sends: each complete event line becomes
// a host command (hidden, as the host's module) or shows its button name
// (while the settings window is shown, so the user can assign it).
#pragma once

#include "host/host_sender.h"
#include "remote/functions.h"
#include "remote/line_framer.h"
#include "remote/number_format.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

// The settings window as the handler sees it.
class ReceivedKeyView {
 public:
  virtual ~ReceivedKeyView() = default;
  virtual bool IsShown() const = 0;
  virtual void ShowReceivedKey(const std::wstring& buttonName) = 0;
};

// Turns one line of bytes into text, in the code page in which button names
// are also read from and written to the settings file, so that a saved name
// compares equal when it arrives again.
using LineDecoder = std::function<std::wstring(std::string_view)>;

class DataHandler {
 public:
  DataHandler(const KeyMap& keyMap, NumberFormat numbers, LineDecoder decode, ReceivedKeyView& view,
              HostSender& host);

  // While this many complete lines wait for their turn (the host is slow
  // to take texts), the socket should stop reading: the lines then wait in
  // the connection, where TCP holds them back, instead of in our memory,
  // and none has to be dropped.
  static constexpr std::size_t kMaxWaitingLines = 64;

  // Handles bytes as they came from the socket: each line they complete is
  // acted on, and its command handed to the host channel, in stream order.
  // Lines that find the channel full wait here, behind each other.
  void OnDataArrival(std::string_view bytes);

  // A new connection: a partial line of the old one can never be completed.
  void OnNewConnection() { framer_.Reset(); }

  // Works through the waiting lines while the host channel has room; call
  // it again once the channel says it has room again.
  void ProcessWaitingLines();

  // True while so many lines or texts wait that reading more should pause.
  bool Busy() { return waiting_.size() >= kMaxWaitingLines || !host_.HasRoom(); }

  // For a host that takes nothing for so long that the connection could
  // fill up and stall WinLIRC: the newest lines beyond the bound are
  // dropped, so that reading can go on. Returns how many.
  std::size_t DropLinesBeyondBound();
  std::size_t PendingBytes() const { return framer_.PendingBytes(); }
  std::size_t WaitingLines() const { return waiting_.size(); }

 private:
  void HandleLine(std::string_view line);

  const KeyMap& keyMap_;
  const NumberFormat numbers_;
  const LineDecoder decode_;
  ReceivedKeyView& view_;
  HostSender& host_;
  LineFramer framer_;
  std::vector<std::string> completed_;
  std::deque<std::string> waiting_;
};

}  // namespace tastwerk
