// The diagnostic log as a file beside the settings: UTF-8, one line per
// event with the local time to the millisecond. At the size it was opened
// with the file becomes the one older copy and a new one begins, so there
// are never more than two. Any failure to write (a folder that cannot be
// written, a full disk, a locked file) turns the log off quietly: it must
// never disturb the program it describes.
#pragma once

#include "util/log.h"
#include "util/unique_handle_win.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tastwerk {

class FileLog final : public Log {
 public:
  // The older copy of `path`: "Tastwerk.log" keeps "Tastwerk-alt.log".
  static std::wstring OlderCopyOf(const std::wstring& path);

  // Off until Open.
  FileLog() = default;

  // Appends to `path` from now on, beginning anew past `maxBytes`. False,
  // and off, when it cannot.
  bool Open(const std::wstring& path, std::uint64_t maxBytes);

  bool on() const override { return on_.load(std::memory_order_relaxed); }
  void Write(std::wstring_view line) override;

 private:
  bool OpenFile();
  bool Append(const std::string& bytes);
  void TurnOff();

  std::uint64_t maxBytes_ = kLogFileBytes;
  std::atomic<bool> on_ = false;
  std::mutex mutex_;
  std::wstring path_;
  UniqueFileHandle file_;
  std::uint64_t size_ = 0;
};

}  // namespace tastwerk
