// The reference host, started for a test: its window handle, what it has
// received, and the texts it writes back.
#pragma once

#include "child_process_win.h"
#include "test_files_win.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tastwerk::testing {

class ReferenceHost {
 public:
  struct Options {
    std::wstring clearAfter = L"0";  // ms, or "never"
    bool writeModuleIni = false;     // publish the handle as the real host does
    bool recordSays = false;         // what it says goes into the record too, as "S <text>"
  };

  // Starts the host named by TASTWERK_REFHOST and waits for its window.
  explicit ReferenceHost(Options options);

  std::int32_t handle() const { return handle_; }
  std::vector<std::string> Records() const;
  std::vector<std::string> WaitForRecords(std::size_t count) const;
  // The host writes `text` into the box that sent the last frame.
  bool Say(const std::string& text) { return process_ && process_->WriteLine("say " + text); }
  bool Tell(const std::string& command) { return process_ && process_->WriteLine(command); }
  // The host stops handling messages for `duration`; true once it has.
  bool BecomeBusy(std::chrono::milliseconds duration);
  // Ends a busy spell or a hang in a text ("hang-in-next-text") at once.
  bool Wake() { return Tell("wake"); }
  // Ends the host the way it ends itself, and waits for it: true once the
  // process is gone, and with it its window.
  bool Quit();
  // Ends it without a word, as a crash would, and waits for it like Quit.
  bool Kill();

 private:
  TempFolder folder_;
  std::optional<ChildProcess> process_;
  std::int32_t handle_ = 0;
};

}  // namespace tastwerk::testing
