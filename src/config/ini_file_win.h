// The INI files through the system's ANSI profile functions: the host and
// files written by earlier versions keep their texts in the ANSI code page,
// so "GewählteSpielen" stays a key with a one-byte "ä".
#pragma once

#include "config/settings.h"

namespace tastwerk {

class ProfileIniStore final : public IniStore {
 public:
  // Values longer than 1023 bytes come back cut to their first 1023.
  static constexpr unsigned kValueBufferSize = kLongestValue + 1;

  std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key) override;
  bool Write(const std::wstring& file, const std::wstring& section, const std::wstring& key,
             const std::wstring& value) override;
  // The system's reason why the last Write that failed did.
  unsigned long WriteError() const { return writeError_; }

 private:
  unsigned long writeError_ = 0;
};

// What saving `value` into the settings file and reading it back would make
// of it, the system's code page included.
ValueChange WhatSavingChanges(const std::wstring& value);

}  // namespace tastwerk
