#include "remote/event_line.h"

#include <gtest/gtest.h>

namespace tastwerk {
namespace {

struct LineCase {
  std::wstring_view line;
  bool isEvent;
  std::wstring_view name;
  std::uint64_t repeat;
};

TEST(ParseEventLine, OnlyFourFieldLinesWithAHexCodeAndANameAreEvents) {
  const LineCase cases[] = {
      {L"0000000000000001 00 VOL_UP demo", true, L"VOL_UP", 0},
      {L"0000000000000001 0a VOL_UP demo", true, L"VOL_UP", 10},
      {L"00ff 00 KEY_5 remote extra words", true, L"KEY_5", 0},
      {L"1 zz 7 r", true, L"7", 0},  // a bad repeat field reads as 0
      {L"DEADbeef 00 X r", true, L"X", 0},
      {L"BEGIN", false, L"", 0},
      {L"SIGHUP", false, L"", 0},
      {L"END", false, L"", 0},
      {L"Sorry the server is full.", false, L"", 0},
      {L"0000000000000001 00 VOL_UP", false, L"", 0},  // three fields
      {L"0000000000000001 00  demo", false, L"", 0},    // empty name
      {L" 00 VOL_UP demo", false, L"", 0},              // empty code
      {L"xyz 00 VOL_UP demo", false, L"", 0},           // code not hexadecimal
      {L"", false, L"", 0},
  };
  for (const LineCase& c : cases) {
    const std::optional<RemoteEvent> event = ParseEventLine(c.line);
    ASSERT_EQ(event.has_value(), c.isEvent) << '"' << c.line.data() << '"';
    if (event) {
      EXPECT_EQ(event->buttonName, c.name);
      EXPECT_EQ(event->repeatCount, c.repeat);
    }
  }
}

}  // namespace
}  // namespace tastwerk
