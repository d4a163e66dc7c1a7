// The settings window's line about WinLIRC: what WinLircStatus decides from
// the starts, the ends and the connection's news, said wherever it is to
// be seen. As the module nobody sees it, but a user's second start asks for
// it.
#pragma once

#include "winlirc/connection.h"
#include "winlirc/restarts.h"
#include "winlirc/supervision.h"
#include "winlirc/winlirc_status.h"

#include <string>
#include <string_view>

namespace tastwerk {

class StatusLineView {
 public:
  virtual ~StatusLineView() = default;
  virtual void ShowStatus(std::wstring_view text) = 0;
};

class WinLircStatusLine {
 public:
  explicit WinLircStatusLine(StatusLineView& view) : view_(view) {}

  // Start-up, or the user chose another program, and what became of it.
  void Started(const std::wstring& path, WinLircStart outcome) {
    status_.Started(path, outcome);
    Show();
  }
  // The WinLIRC we started has ended, and how.
  void Ended(WinLircEnd how) {
    status_.Ended(how);
    Show();
  }
  // The connection's news as the flow followed it.
  void Heard(const ConnectionNews& news) {
    if (status_.Heard(news)) Show();
  }
  std::wstring_view Text() const { return StatusText(status_.state()); }

 private:
  void Show() { view_.ShowStatus(Text()); }

  StatusLineView& view_;
  WinLircStatus status_;
};

}  // namespace tastwerk
