// Arbitrary bytes from WinLIRC, cut into arbitrary reads, through framing,
// field splitting and the host command, in both run modes.
//
// Invariants: the same bytes give the same commands however they are cut;
// a command is only ever sent for a line that is an event line (at least
// four fields, a hexadecimal code, a button name); every command starts
// with "Ctrl"; the partial line never outgrows its bound.
#include "flow/press_flow.h"
#include "connection_news.h"
#include "fake_link.h"
#include "fake_sender.h"
#include "recording_log.h"
#include "remote/line_framer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tastwerk {
namespace {

class Window final : public ReceivedKeyView {
 public:
  std::vector<std::wstring> names;
  void ShowReceivedKey(const std::wstring& name) override { names.push_back(name); }
};

std::wstring Latin1(std::string_view bytes) { return std::wstring(bytes.begin(), bytes.end()); }

KeyMap Keys() {
  KeyMap keys;
  keys[12] = L"VOL_UP";
  keys[4] = L"STOP";
  keys[0] = L"0";  // a digit name that is also assigned
  return keys;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// The lines a correct reader takes from the stream: split at line feeds,
// one carriage return before a line feed dropped, lines over the bound
// dropped whole; the unfinished tail is no line yet.
std::vector<std::string> ReferenceLines(std::string_view stream) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = stream.find('\n', start)) != std::string_view::npos; start = lf + 1) {
    std::string line(stream.substr(start, lf - start));
    if (line.size() > LineFramer::kMaxLineBytes) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsEventLine(const std::string& line) {
  if (std::count(line.begin(), line.end(), ' ') < 3) return false;
  const std::size_t first = line.find(' ');
  const std::string code = line.substr(0, first);
  const std::size_t second = line.find(' ', first + 1);
  const std::size_t third = line.find(' ', second + 1);
  return !code.empty() && code.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
         third > second + 1;
}

struct Outcome {
  std::vector<std::wstring> commands;
  std::vector<std::wstring> names;
};

Outcome Run(std::string_view stream, const std::vector<std::size_t>& cuts, bool settingsShown) {
  FakeSender host;
  host.capacity = SIZE_MAX;
  Window window;
  FakeLink link;
  const KeyMap keys = Keys();
  RecordingLog log;
  PressFlow flow(link, link, host, keys, NumberFormat{L".", L",", L"-", L"+"}, Latin1, log);
  if (settingsShown) flow.ShowNamesIn(window);
  flow.Connect();
  flow.OnNews(0, News::kConnected);
  const auto arrive = [&](std::string_view piece) {
    link.unread.emplace_back(piece);
    flow.OnNews(0, News::kData);
    Check(flow.PendingBytes() <= LineFramer::kMaxLineBytes);
  };
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    arrive(stream.substr(at, cut - at));
    at = cut;
  }
  arrive(stream.substr(at));
  return {host.sent, window.names};
}

}  // namespace
}  // namespace tastwerk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tastwerk;
  if (size < 1) return 0;
  // The first byte chooses where the stream is cut into reads.
  const std::uint8_t seed = data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::size_t> cuts;
  for (std::size_t at = seed % 7 + 1; at < stream.size(); at += (at * 31 + seed) % 13 + 1) cuts.push_back(at);

  const std::vector<std::string> lines = ReferenceLines(stream);
  const std::size_t events = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), IsEventLine));

  const Outcome whole = Run(stream, {}, false);
  const Outcome pieces = Run(stream, cuts, false);
  Check(whole.commands == pieces.commands);
  Check(whole.commands.size() <= events);
  for (const std::wstring& text : whole.commands) {
    Check(text.rfind(L"Ctrl", 0) == 0);
    Check(text.size() > 4);
  }

  const Outcome settings = Run(stream, cuts, true);
  Check(settings.commands.empty());
  Check(settings.names.size() == events);
  for (const std::wstring& name : settings.names) Check(!name.empty());
  return 0;
}
