// Cuts the byte stream from WinLIRC into lines. TCP keeps no message
// boundaries: under load one read holds several event lines, and a line can
// straddle two reads, so every line is collected whole before it is looked at.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {

class LineFramer {
 public:
  // An event line is well under 200 bytes. Anything longer than this without
  // a line feed is not WinLIRC talking, and keeping it would let a broken or
  // hostile peer grow our memory without bound.
  static constexpr std::size_t kMaxLineBytes = 4096;

  // Appends `bytes` and moves every line they complete, in order, into
  // `lines`, without its line feed and without one carriage return before it.
  // An overlong line is dropped up to and including its line feed.
  void Feed(std::string_view bytes, std::vector<std::string>& lines);

  // Forgets a partial line, as when a connection ends and a new one begins.
  void Reset();

  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  std::string pending_;
  bool discarding_ = false;
};

}  // namespace tastwerk
