// The diagnostic log of the real program: off, nothing is written; on, a
// module run is told from start to end; a log it cannot write changes
// nothing else.
#include "module_fixture_win.h"
#include "winlirc/connection.h"

namespace tastwerk {
namespace {

class LogTest : public ModuleFixture {
 protected:
  void ConfigureKeys() {
    KeyMap keys;
    keys[12] = L"VOL_UP";
    keys[4] = L"STOP";
    Configure(L"", keys);
  }

  // A module run: "Register", two presses and a line that is no event,
  // then "AppClose".
  void RunModule() {
    host_.emplace(ReferenceHost::Options{L"0", true});
    winlirc_ = StartServer();
    StartTastwerk(L"/Mod");
    ASSERT_EQ(host_->WaitForRecords(1).size(), 1u) << "no Register";
    ASSERT_TRUE(winlirc_->WriteLine("wait-clients 1"));
    ASSERT_TRUE(winlirc_->WriteLine(
        "send 0000000000000001 00 VOL_UP demo\\nBEGIN\\n0000000000000003 00 STOP demo\\n0000000000000003 01 STOP "
        "demo\\n"));
    ASSERT_EQ(host_->WaitForRecords(3).size(), 3u);
    ASSERT_TRUE(host_->Say("AppClose"));
    ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u);
  }
};

// A log line without what it quotes: the words that are the log's own.
std::string WithoutQuotes(const std::string& line) {
  std::string own;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c != '"') own.push_back(c);
  }
  return own;
}

// Whether `lines` holds lines containing each of `parts`, in this order.
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    while (at < lines.size() && lines[at].find(part) == std::string::npos) ++at;
    if (at == lines.size()) return ::testing::AssertionFailure() << "no line with \"" << part << "\" in its turn";
    ++at;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(LogTest, TurnedOnAModuleRunIsToldFromStartToEndInOrder) {
  ConfigureKeys();
  TurnOnLog();
  RunModule();
  ASSERT_FALSE(HasFatalFailure());
  const std::string box = host_->Records()[0].substr(2, host_->Records()[0].find('|') - 2);
  std::vector<std::string> lines = testing::ReadLines(LogFile());
  for (const std::string& line : lines) ASSERT_GT(line.size(), 24u) << "every line has its time: " << line;
  for (std::string& line : lines) line.erase(0, 24);
  // The window thread's story, in order.
  const std::string port = std::to_string(kWinLircPort);
  EXPECT_TRUE(InOrder(lines, {"Tastwerk 0.1.0 startet als Modul", "WinLIRC: nicht gew\xc3\xa4hlt",
                              "WinLIRC: Verbindung zu 127.0.0.1:" + port + " wird aufgebaut", "aus Module.ini",
                              "WinLIRC: verbunden", "von WinLIRC: \"0000000000000001 00 VOL_UP demo\" -> CtrlLauter",
                              "von WinLIRC: \"BEGIN\" -> ignoriert: kein Tastenereignis",
                              "von WinLIRC: \"0000000000000003 00 STOP demo\" -> CtrlStop",
                              "von WinLIRC: \"0000000000000003 01 STOP demo\" -> ignoriert: eine Wiederholung",
                              "von Klangbolt 6: \"AppClose\"", "Tastwerk endet: Klangbolt 6 sagte \"AppClose\""}));
  // The texts, as the host channel's thread wrote them.
  EXPECT_TRUE(InOrder(lines, {"an Klangbolt 6: \"" + box + "|Register\", sein Fenster leer nach",
                              "an Klangbolt 6: \"" + box + "|CtrlLauter\"",
                              "an Klangbolt 6: \"" + box + "|CtrlStop\""}));
  // The user reads German: outside what it quotes, no line is English.
  for (const std::string& line : lines) {
    const std::string own = WithoutQuotes(line);
    for (const char* english : {"the ", "from ", "ignored", "connect", "window", "starts", "ends", " to ", "not "}) {
      EXPECT_EQ(own.find(english), std::string::npos) << "English in: " << line;
    }
  }
  const std::string whole = testing::ReadWholeFile(LogFile()).value_or("");
  std::printf("    sample:\n%s", whole.c_str());
}

TEST_F(LogTest, AStartTheSystemRefusesIsLoggedWithTheSystemsReason) {
  const std::wstring exe = InstallNoProgram();
  Configure(exe);
  TurnOnLog();
  const HWND window = StartSettingsWindow();
  ASSERT_NE(window, nullptr);
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u);

  const std::string refused = "WinLIRC kann nicht gestartet werden: \"" + Narrow(exe) + "\"; ";
  std::vector<std::string> about;
  for (const std::string& line : testing::ReadLines(LogFile())) {
    if (line.find("\"" + Narrow(exe) + "\"") != std::string::npos) about.push_back(line);
  }
  ASSERT_EQ(about.size(), 1u) << "one line about the start";
  const std::size_t at = about[0].find(refused);
  ASSERT_NE(at, std::string::npos) << "and it is not \"started\": " << about[0];
  // The system's words, then its number in brackets: no brackets around both.
  const std::string reason = about[0].substr(at + refused.size());
  EXPECT_GT(reason.size(), std::string("(Fehler 1)").size()) << about[0];
  EXPECT_EQ(reason.find(". (Fehler"), std::string::npos) << "no full stop before the number: " << about[0];
  EXPECT_NE(reason.find("Fehler "), std::string::npos) << about[0];
  EXPECT_EQ(reason.find("%1"), std::string::npos) << "the system's placeholder filled in: " << about[0];
}

TEST_F(LogTest, AConnectThatNothingTakesIsLoggedWithTheSystemsReason) {
  Configure(L"");
  TurnOnLog();
  const HWND window = StartSettingsWindow();  // and nothing listens on WinLIRC's port
  ASSERT_NE(window, nullptr);
  std::string failed;
  EXPECT_TRUE(PollUntil(
      [&] {
        for (const std::string& line : testing::ReadLines(LogFile())) {
          if (line.find("WinLIRC: keine Verbindung") != std::string::npos) failed = line;
        }
        return !failed.empty();
      },
      60s));
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(tastwerk_->WaitForExit(60s), 0u);
  while (!failed.empty() && failed.back() == '\r') failed.pop_back();
  const std::string refused = "an?); Fehler 10061";  // WSAECONNREFUSED
  ASSERT_GE(failed.size(), refused.size()) << failed;
  EXPECT_EQ(failed.substr(failed.size() - refused.size()), refused) << failed;
}

TEST_F(LogTest, TurnedOffNoFileAppears) {
  ConfigureKeys();
  RunModule();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(LogFile())));
}

TEST_F(LogTest, ALogThatCannotBeWrittenChangesNothingElse) {
  ConfigureKeys();
  TurnOnLog();
  // A folder where the file would be: it cannot be opened for writing.
  ASSERT_TRUE(::CreateDirectoryW(LogFile().c_str(), nullptr));
  RunModule();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(host_->Records().size(), 3u);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(LogFile())));
}

}  // namespace
}  // namespace tastwerk
