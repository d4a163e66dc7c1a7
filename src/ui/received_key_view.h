// Where the settings window shows the name of a button just pressed. The
// flow of presses shows names through it, so that the window needs to know
// nothing of the flow.
#pragma once

#include <string>

namespace tastwerk {

class ReceivedKeyView {
 public:
  virtual ~ReceivedKeyView() = default;
  virtual void ShowReceivedKey(const std::wstring& buttonName) = 0;
};

}  // namespace tastwerk
