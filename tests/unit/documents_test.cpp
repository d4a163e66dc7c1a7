// The read-me texts tell a user what the program says and how long it
// waits; they are written by hand, so they drift from the code unless
// something compares them. This reads them from the source tree and holds
// them to the code's own texts and times.
#include "remote/functions.h"
#include "texts/german.h"
#include "util/log.h"
#include "util/timings.h"
#include "winlirc/connection.h"
#include "winlirc/winlirc_status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk {
namespace {

std::string Utf8(std::wstring_view text) {
  std::string out;
  for (const wchar_t wide : text) {
    const auto c = static_cast<char32_t>(wide);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Lines are wrapped and indented as the document needs: every run of
// blanks and line breaks counts as one blank.
std::string OneBlankEach(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

std::string ReadDocument(const std::string& relative) {
  std::ifstream file(std::string(TASTWERK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Document {
  const char* path;
  // The troubleshooting part: from its heading up to the next one.
  const char* partBegins;
  const char* partEnds;
  // How the document writes a time with a fraction: "2,55" or "2.55".
  char decimalMark;
};

const Document kDocuments[] = {
    {"docs/package/LIESMICH.txt", "\nFehlersuche\n", "\nPr\xc3\xbc" "fen\n", ','},
    {"docs/package/README.txt", "\nTroubleshooting\n", "\nChecking the download\n", '.'},
    {"README.md", "\n## Troubleshooting\n", "\n## ", '.'},
};

// The troubleshooting part, one blank each; empty when its headings are
// missing.
std::string TroubleshootingPart(const Document& document) {
  const std::string text = ReadDocument(document.path);
  const std::size_t begins = text.find(document.partBegins);
  if (begins == std::string::npos) return {};
  const std::size_t ends = text.find(document.partEnds, begins + 1);
  return OneBlankEach(text.substr(begins, ends == std::string::npos ? std::string::npos : ends - begins));
}

// What the user reads about WinLIRC: the status line's texts (the second
// start's box shows the same), the one that is not WinLIRC's, and the
// log's words for WinLIRC and its connection.
std::vector<std::wstring_view> TextsAboutWinLirc() {
  std::vector<std::wstring_view> texts;
  for (const WinLircStatusRow& row : kWinLircStatusRows) texts.push_back(row.text);
  texts.push_back(german::status::kModuleWaits);
  for (const std::wstring_view words : german::log::kWinLircWords) texts.push_back(words);
  return texts;
}

TEST(Documents, EachDocumentsTroubleshootingQuotesEveryTextTheProgramSaysAboutWinLirc) {
  for (const Document& document : kDocuments) {
    const std::string part = TroubleshootingPart(document);
    ASSERT_FALSE(part.empty()) << document.path << " has no troubleshooting part";
    for (const std::wstring_view text : TextsAboutWinLirc()) {
      EXPECT_NE(part.find(OneBlankEach(Utf8(text))), std::string::npos)
          << document.path << " does not quote \"" << Utf8(text) << "\"";
    }
  }
}

// "2,55" or "2.55" seconds, "5" seconds: as a reader writes them.
std::string SecondsIn(std::chrono::milliseconds time, char decimalMark) {
  std::string text = std::to_string(time.count() / 1000);
  if (const long long rest = time.count() % 1000; rest != 0) {
    std::string fraction = std::to_string(1000 + rest).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += decimalMark + fraction;
  }
  return text;
}

std::string Minutes(std::chrono::milliseconds time) { return std::to_string(time.count() / 60000); }

// A time or a count that the documents name: wherever a document says it
// in the words of `pattern`, its number (each group) is the code's.
struct NumberCase {
  const char* what;
  const char* document;
  const char* pattern;
  std::vector<std::string> expected;
};

std::vector<NumberCase> NumberCases() {
  using namespace timing;
  const std::string starts = std::to_string(kWinLircStartsPerWindow);
  // The first start counts: the restarts are one fewer.
  const std::string restarts = std::to_string(kWinLircStartsPerWindow - 1);
  const std::string window = Minutes(kWinLircStartsWindow);
  const std::string look = SecondsIn(kHostWatch, ',');
  const std::string ending = SecondsIn(kWaitForAnEndingCopy, ',');
  const std::string poll = std::to_string(kHostPoll.count());
  const std::string polls = std::to_string(kEmptyWindowWait / kHostPoll);
  const std::string functions = std::to_string(kFunctionCount);
  const std::string stuck = SecondsIn(kStuckAfter, ',');
  const std::string looksUntilStuck = std::to_string(kLooksUntilStuck);
  const std::string atItsStart = SecondsIn(kEndedAtItsStartWithin, ',');
  const std::string logMiB = std::to_string(kLogFileBytes / (1024 * 1024));
  const std::string port = std::to_string(kWinLircPort);
  const char* de = "docs/package/LIESMICH.txt";
  const char* txt = "docs/package/README.txt";
  const char* md = "README.md";
  return {
      {"the starts in the window", de, "h\xc3\xb6" "chstens ([0-9]+) Starts in ([0-9]+) Minuten", {starts, window}},
      {"the restarts", de, "also ([0-9]+)-mal neu", {restarts}},
      {"the host's bound", de, "nach ([0-9,]+) Sekunden noch nicht angenommen", {SecondsIn(kEmptyWindowWait, ',')}},
      {"the host watch", de, "alle ([0-9]+) Sekunden nach, ob", {look}},
      {"the ending copy", de, "wartet h\xc3\xb6" "chstens ([0-9]+) Sekunden", {ending}},
      {"the starts in the window", txt, "at most ([0-9]+) starts in ([0-9]+) minutes", {starts, window}},
      {"the restarts", txt, "that is ([0-9]+) restarts", {restarts}},
      {"the host's bound", txt, "not taken within ([0-9.]+) seconds", {SecondsIn(kEmptyWindowWait, '.')}},
      {"the host watch", txt, "looks every ([0-9]+) seconds whether", {look}},
      {"the ending copy", txt, "waits ([0-9]+) seconds at most", {ending}},
      {"the starts in the window", md, "at most ([0-9]+) starts in ([0-9]+) minutes", {starts, window}},
      {"the restarts", md, "that is ([0-9]+) restarts", {restarts}},
      {"the host's bound", md, "not taken within ([0-9.]+) s", {SecondsIn(kEmptyWindowWait, '.')}},
      {"the host watch", md, "looks every ([0-9]+) seconds whether", {look}},
      {"the ending copy", md, "waits ([0-9]+) seconds at most", {ending}},
      {"the host's polls", md, "every ([0-9]+) ms, for at most ([0-9.]+) s by the clock",
       {poll, SecondsIn(kEmptyWindowWait, '.')}},
      {"the host's bound in polls", md, "waits ([0-9.]+) s at most before its write begins, not ([0-9]+) slow answers",
       {SecondsIn(kEmptyWindowWait, '.'), polls}},
      {"the host watch", md, "the ([0-9]+)-second host watch", {look}},
      {"a stuck host", de, "Nimmt die Jukebox ([0-9,]+) Sekunden lang keinen an", {stuck}},
      {"a stuck host", txt, "takes none for ([0-9.]+) seconds loses", {stuck}},
      {"a stuck host", md, "takes no text at all for ([0-9.]+) s loses", {stuck}},
      {"a stuck host in looks", md, "taken no text for ([0-9]+) such looks", {looksUntilStuck}},
      {"the host's bound by the clock", md, "each text waits ([0-9.]+) s by the clock",
       {SecondsIn(kEmptyWindowWait, '.')}},
      {"the host watch", de, "0 bis ([0-9]+) Sekunden", {look}},
      {"the host watch", txt, "0 to ([0-9]+) seconds later", {look}},
      {"the host watch", md, "the host watch ends Tastwerk within ([0-9]+) s", {look}},
      {"ended at its start", de, "in den ersten ([0-9,]+) Sekunden", {atItsStart}},
      {"ended at its start", txt, "within ([0-9.]+) seconds(?: of its start|, say)", {atItsStart}},
      {"ended at its start", md, "within ([0-9.]+) s of its start", {atItsStart}},
      {"the log's size", de, "Bei etwa ([0-9]+) MB wird sie zu Tastwerk-alt.log", {logMiB}},
      {"the log's size", txt, "At about ([0-9]+) MB it becomes Tastwerk-alt.log", {logMiB}},
      {"the log's size", md, "At about ([0-9]+) MiB the file becomes", {logMiB}},
      {"WinLIRC's port", de, "127\\.0\\.0\\.1:([0-9]+)", {port}},
      {"WinLIRC's port", de, "Port ([0-9]+)", {port}},
      {"WinLIRC's port", txt, "127\\.0\\.0\\.1:([0-9]+)", {port}},
      {"WinLIRC's port", txt, "port ([0-9]+)", {port}},
      {"WinLIRC's port", md, "127\\.0\\.0\\.1:([0-9]+)", {port}},
      {"WinLIRC's port", md, "port ([0-9]+)", {port}},
      {"WinLIRC's port", "bench/README.md", "127\\.0\\.0\\.1:([0-9]+)", {port}},
      {"the functions", de, "und andere, insgesamt ([0-9]+)", {functions}},
      {"the functions", txt, "the jukebox's ([0-9]+) commands", {functions}},
      {"the functions", md, "assign it to one of ([0-9]+) functions", {functions}},
      {"the functions", md, "parsing only: the ([0-9]+) functions", {functions}},
      {"the floor's polls", "bench/README.md", "again every ([0-9]+) ms while it is not, ([0-9]+) times at most",
       {poll, polls}},
  };
}

TEST(Documents, EveryTimeAndCountTheDocumentsNameIsTheCodes) {
  for (const NumberCase& c : NumberCases()) {
    SCOPED_TRACE(std::string(c.document) + ": " + c.what + ", \"" + c.pattern + "\"");
    const std::string text = OneBlankEach(ReadDocument(c.document));
    const std::regex pattern(c.pattern);
    int found = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator();
         ++match, ++found) {
      for (std::size_t group = 0; group < c.expected.size(); ++group) {
        std::string number = (*match)[static_cast<int>(group) + 1].str();
        while (!number.empty() && (number.back() == ',' || number.back() == '.')) number.pop_back();  // a full stop
        EXPECT_EQ(number, c.expected[group]) << "in \"" << match->str() << "\"";
      }
    }
    EXPECT_GT(found, 0) << "the document does not say it in these words";
  }
}

}  // namespace
}  // namespace tastwerk
