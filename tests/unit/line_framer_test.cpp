/*
 * Feeds LineFramer byte streams cut in arbitrary places and compares the whole lines that come
 * out, without their line ends. FeedAll hands the chunks over in order, while the framer itself
 * carries an unfinished line from one call to the next; PendingBytes shows how much of it is held.
 * The cases cover cuts, the length limit, raw bytes and Reset.
 */
#include "remote/line_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tastwerk {
namespace {

// The result starts empty on each call, so it holds only lines completed by these chunks; a
// partial line stays in the framer.
std::vector<std::string> FeedAll(LineFramer& framer, const std::vector<std::string_view>& chunks) {
  std::vector<std::string> lines;
  for (std::string_view chunk : chunks) framer.Feed(chunk, lines);
  return lines;
}

TEST(LineFramer, AStreamCutAtAnyOffsetGivesTheSameLines) {
  const std::string stream =
      "000000000000a1 00 VOL_UP demo\n"
      "000000000000a1 01 VOL_UP demo\r\n"
      "000000000000b2 00 STOP demo\n";
  const std::vector<std::string> expected = {"000000000000a1 00 VOL_UP demo", "000000000000a1 01 VOL_UP demo",
                                             "000000000000b2 00 STOP demo"};
  // The cuts may coincide or fall on either end, so empty chunks are fed too, and some cuts part
  // the carriage return from its line feed.
  for (std::size_t first = 0; first <= stream.size(); ++first) {
    for (std::size_t second = first; second <= stream.size(); ++second) {
      LineFramer framer;
      const std::string_view all(stream);
      EXPECT_EQ(FeedAll(framer, {all.substr(0, first), all.substr(first, second - first), all.substr(second)}),
                expected)
          << "cut at " << first << " and " << second;
      EXPECT_EQ(framer.PendingBytes(), 0u);
    }
  }
}

TEST(LineFramer, KeepsAPartialLineUntilItsLineFeedComes) {
  LineFramer framer;
  EXPECT_TRUE(FeedAll(framer, {"00 00 VOL"}).empty());
  EXPECT_EQ(framer.PendingBytes(), 9u);
  EXPECT_EQ(FeedAll(framer, {"_UP demo\n"}), std::vector<std::string>{"00 00 VOL_UP demo"});
}

TEST(LineFramer, DropsAnOverlongLineUpToItsLineFeedAndKeepsMemoryBounded) {
  LineFramer framer;
  const std::string longest(LineFramer::kMaxLineBytes, 'x');
  const std::string tooLong(LineFramer::kMaxLineBytes + 1, 'y');

  EXPECT_EQ(FeedAll(framer, {longest, "\n"}), std::vector<std::string>{longest});
  // A megabyte without a line feed, in pieces, never grows the buffer.
  for (int i = 0; i < 256; ++i) {
    EXPECT_TRUE(FeedAll(framer, {std::string(4096, 'z')}).empty());
    EXPECT_LE(framer.PendingBytes(), LineFramer::kMaxLineBytes);
  }
  // The framer is still dropping here, so the text before the first line feed belongs to the
  // overlong line and vanishes with it.
  EXPECT_EQ(FeedAll(framer, {"tail of the junk\nok 00 A r\n"}), std::vector<std::string>{"ok 00 A r"});
  EXPECT_EQ(FeedAll(framer, {tooLong + "\nnext\n"}), std::vector<std::string>{"next"});
}

TEST(LineFramer, TakesEmptyLinesAndBytesOfEveryValue) {
  LineFramer framer;
  // The length is given because the zero byte would otherwise end the string after "a".
  const std::string binary("a\0\x80\xff", 4);
  EXPECT_EQ(FeedAll(framer, {"\n\r\n", binary + "\n"}), (std::vector<std::string>{"", "", binary}));
}

TEST(LineFramer, ResetForgetsThePartialLineOfAnOldConnection) {
  LineFramer framer;
  FeedAll(framer, {"00 00 VOL_"});
  framer.Reset();
  EXPECT_EQ(FeedAll(framer, {"00 00 STOP demo\n"}), std::vector<std::string>{"00 00 STOP demo"});
  // Reset also ends the dropping of an overlong line.
  FeedAll(framer, {std::string(LineFramer::kMaxLineBytes + 10, 'x')});
  framer.Reset();
  EXPECT_EQ(FeedAll(framer, {"a 00 B c\n"}), std::vector<std::string>{"a 00 B c"});
}

}  // namespace
}  // namespace tastwerk
