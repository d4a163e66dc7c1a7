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

void WinLircStatus::NotConnected() {
  facts_.connected = false;
  ++facts_.failuresSinceStart;
}

WinLircState WinLircStatus::state() const {
  for (const WinLircStatusRow& row : kWinLircStatusRows) {
    if (row.holds(facts_)) return row.state;
  }
  return WinLircState::kNoConnection;
}

}  // namespace tastwerk
