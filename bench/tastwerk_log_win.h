// Tastwerk's diagnostic log as the bench turns it on and off and weighs it:
// on is the one key a user would set in the settings file, off leaves that
// file as it was before, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bench {

class TastwerkLog {
 public:
  TastwerkLog() = default;
  // The settings file as it is now is the one the log-off runs read.
  TastwerkLog(std::wstring settingsFile, std::wstring logFile);

  // The log on or off for Tastwerk's next start. Off removes the key and
  // leaves the file as it was before, byte for byte. Either way no log file
  // is left from before. False when that could not be done.
  bool Switch(bool on);
  // The bytes of the log, with its older copy should it have grown that
  // far; nothing when there is no log.
  std::optional<std::uint64_t> Bytes() const;

 private:
  std::wstring settingsFile_, logFile_;
  std::string settingsBytes_;  // the settings file as Tastwerk has it with the log off
};

// What a file grew by between two looks at its size; nothing when either
// look found no file, or it shrank.
std::optional<std::uint64_t> Growth(std::optional<std::uint64_t> before, std::optional<std::uint64_t> after);

}  // namespace bench
