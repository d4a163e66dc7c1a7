// Counts the lines of a file another process appends to, reading only what
// was added since the last look, so polling stays cheap while others are
// being timed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace bench {

class LineCounter {
 public:
  explicit LineCounter(std::wstring path) : path_(std::move(path)) {}
  std::size_t Count();

 private:
  std::wstring path_;
  std::int64_t offset_ = 0;
  std::size_t lines_ = 0;
};

}  // namespace bench
