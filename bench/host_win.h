// The reference host, with the arrival time of every text: it records each
// text it takes from its window and when, and takes commands on its input.
#pragma once

#include "child_process_win.h"
#include "test_files_win.h"

#include "line_counter_win.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Record {
  bool overwrote = false;  // the text replaced one the host had not taken
  std::string text;        // escaped, as the host writes it down
  std::int64_t arrivedNs = 0;
};

class Host {
 public:
  bool Start(const std::wstring& exe, const tastwerk::testing::TempFolder& folder);

  std::int32_t handle() const { return handle_; }
  bool Tell(const std::string& command) { return process_->WriteLine(command); }
  std::size_t Count() { return counter_->Count(); }

  // Until `count` texts have arrived, or none has for `quiet`, or the
  // deadline has passed; returns how many have arrived.
  std::size_t WaitFor(std::size_t count, std::chrono::milliseconds quiet, std::chrono::milliseconds deadline);

  std::vector<Record> Read(std::size_t from, std::size_t to) const;

  bool Quit();

 private:
  std::wstring record_, stamps_;
  std::optional<tastwerk::testing::ChildProcess> process_;
  std::optional<LineCounter> counter_;
  std::int32_t handle_ = 0;
};

}  // namespace bench
