#include "winlirc/winlirc_status.h"

namespace tastwerk {

std::wstring_view StatusText(WinLircState state) {
  for (const WinLircStatusRow& row : kWinLircStatusRows) {
    if (row.state == state) return row.text;
  }
  return {};
}

void WinLircStatus::Started(const std::wstring& path, WinLircStart outcome) {
  facts_.pathChosen = !path.empty();
  facts_.outcome = outcome;
  facts_.connectedSinceStart = false;
  facts_.failuresSinceStart = 0;
  facts_.ended.reset();
}

void WinLircStatus::Connected() {
  facts_.connected = facts_.connectedSinceStart = true;
  facts_.reason = 0;
}

void WinLircStatus::NotConnected(std::uint32_t reason) {
  facts_.connected = false;
  facts_.reason = reason;
  ++facts_.failuresSinceStart;
}

bool WinLircStatus::Heard(const ConnectionNews& news) {
  switch (news.event) {
    case ConnectionEvent::kConnect:
      if (news.Connected()) {
        Connected();
      } else {
        NotConnected(news.error);
      }
      return true;
    case ConnectionEvent::kClose:
      NotConnected(news.error);
      return true;
    case ConnectionEvent::kData:
      return false;
  }
  return false;
}

WinLircState WinLircStatus::state() const {
  for (const WinLircStatusRow& row : kWinLircStatusRows) {
    if (row.holds(facts_)) return row.state;
  }
  return WinLircState::kNoConnection;
}

}  // namespace tastwerk
