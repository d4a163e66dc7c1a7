// The opt-in diagnostic log, as the program's parts see it: one line per
// event, in plain words. Off by default, and then a line costs one test of
// on(): callers build their text only when the log is on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tastwerk {

// The log's file becomes its one older copy at this size, so that a log
// left on for months still takes little room.
inline constexpr std::uint64_t kLogFileBytes = 1024 * 1024;

class Log {
 public:
  virtual ~Log() = default;
  virtual bool on() const = 0;
  // May be called from any thread.
  virtual void Write(std::wstring_view line) = 0;
};

// Control bytes and bytes above 0x7E of a line from WinLIRC, written as
// \xNN, so that the log shows exactly what came and stays one line.
std::wstring EscapedBytes(std::string_view bytes);
// The same for a text that came from elsewhere (the host's box): control
// characters and backslashes as \xNN, the rest as it is.
std::wstring EscapedText(std::wstring_view text);

}  // namespace tastwerk
