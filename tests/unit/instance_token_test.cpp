/*
 * Checks the two sides of a second start: what TakeInstanceToken makes of the system's replies,
 * and what WhatTheModuleBoxSays tells the user about a module that runs already. Fakes give fixed
 * replies for both, so refusals and timeouts need no second process. In a reply the first value
 * says whether the call succeeded and the second is its error number, which can matter on success
 * too: created with kAlreadyExists means another copy holds the token. The module's box is
 * searched for telling words rather than compared whole.
 */
#include "copies/ask_the_module.h"
#include "copies/instance_token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tastwerk {
namespace {

constexpr std::uint32_t kTimeout = 1460;  // ERROR_TIMEOUT

// The system's answers to the two ways of taking the token, as Windows
// documents them; it records what was asked.
class FakeTokenCalls final : public InstanceTokenCalls {
 public:
  FakeTokenCalls(SystemReply create, SystemReply open) : create_(create), open_(open) {}
  SystemReply CreateOwned() override {
    asked.push_back("create");
    return create_;
  }
  SystemReply OpenToWait() override {
    asked.push_back("open to wait");
    return open_;
  }
  std::vector<std::string> asked;

 private:
  SystemReply create_;
  SystemReply open_;
};

bool Says(const std::wstring& text, std::wstring_view words) { return text.find(words) != std::wstring::npos; }

struct TokenCase {
  const char* behaviour;
  SystemReply create;
  SystemReply open;
  TokenTaken expected;
  // Opening to wait is the answer to a refused access alone: error 8 ends as kFailed after the one
  // call to create.
  bool openAsked;
};

TEST(InstanceToken, ATokenThatRefusesFullAccessIsOpenedToWaitAndANoIsSaidInWords) {
  const TokenCase cases[] = {
      {"the first copy", {true, 0}, {}, TokenTaken::kOurs, false},
      {"another copy runs with our rights", {true, system_error::kAlreadyExists}, {}, TokenTaken::kAnotherCopys,
       false},
      {"another copy runs as administrator: waiting is still allowed", {false, system_error::kAccessDenied},
       {true, 0}, TokenTaken::kAnotherCopys, true},
      {"not even waiting is allowed", {false, system_error::kAccessDenied}, {false, system_error::kAccessDenied},
       TokenTaken::kOtherRights, true},
      {"the system gives no token for another reason", {false, 8}, {}, TokenTaken::kFailed, false},
  };
  for (const TokenCase& c : cases) {
    FakeTokenCalls calls(c.create, c.open);
    const TokenOutcome outcome = TakeInstanceToken(calls);
    EXPECT_EQ(outcome.taken, c.expected) << c.behaviour;
    EXPECT_EQ(calls.asked.size(), c.openAsked ? 2u : 1u) << c.behaviour;
    const std::wstring why = WhyThisStartEnds(outcome);
    // An empty text means this start goes on. That holds for kAnotherCopys as well, since a token
    // that was got from the system can be waited for.
    const bool runsOrWaits = c.expected == TokenTaken::kOurs || c.expected == TokenTaken::kAnotherCopys;
    EXPECT_EQ(why.empty(), runsOrWaits) << c.behaviour << ": a start that cannot run says why";
    EXPECT_FALSE(Says(why, L"besch\u00e4ftigt")) << c.behaviour;
  }
  FakeTokenCalls denied({false, system_error::kAccessDenied}, {false, system_error::kAccessDenied});
  const std::wstring why = WhyThisStartEnds(TakeInstanceToken(denied));
  EXPECT_TRUE(Says(why, L"Tastwerk l\u00e4uft bereits, aber mit anderen Rechten (zum Beispiel als Administrator)"))
      << "plain words: what runs, and why this start cannot reach it";
  FakeTokenCalls failed({false, 8}, {});
  EXPECT_TRUE(Says(WhyThisStartEnds(TakeInstanceToken(failed)), L"(Fehler 8)"));
}

// The module as a second start reaches it: each send answered, refused with
// an error, or the module gone meanwhile.
class FakeModule final : public ModuleAsker {
 public:
  SystemReply where{true, 0};
  std::optional<std::wstring> answer = L"WinLIRC: verbunden";
  std::uint32_t readError = 0;
  bool runs = true;
  // False lets the first send still find the module, while the questions after it find it ending.
  bool runsAfterTheFirstSend = true;

  SystemReply AskWhereTheAnswerIs() override {
    // `runs` can go from true to false here but not back. The reply is returned as set either way,
    // which is how a send can still succeed at the very start of the end.
    runs = runs && runsAfterTheFirstSend;
    return where;
  }
  std::optional<std::wstring> ReadTheAnswer(std::uint32_t& error) override {
    error = readError;
    return answer;
  }
  bool StillRuns() override { return runs; }
};

struct AskCase {
  const char* behaviour;
  FakeModule module;
  std::wstring_view says;
};

TEST(AskTheModule, TheBoxSaysWhyTheModuleDidNotAnswerBusyEndingOrOtherRights) {
  const std::wstring_view kBusy = L"Das Modul antwortet gerade nicht; es ist besch\u00e4ftigt.";
  const std::wstring_view kEnding = L"wird gerade beendet";
  const std::wstring_view kOtherRights = L"Es l\u00e4uft mit anderen Rechten (zum Beispiel als Administrator";
  FakeModule answers;
  FakeModule busy;
  busy.where = {false, kTimeout};
  FakeModule hung;  // SMTO_ABORTIFHUNG gives up without an error of its own
  hung.where = {false, 0};
  FakeModule elevated;
  elevated.where = {false, system_error::kAccessDenied};
  FakeModule gone;
  gone.where = {false, system_error::kInvalidWindowHandle};
  FakeModule endsBetween;
  endsBetween.runsAfterTheFirstSend = false;
  endsBetween.answer.reset();
  endsBetween.readError = system_error::kInvalidWindowHandle;
  FakeModule marksItsEndBetween;  // its window still there, its end begun
  marksItsEndBetween.runsAfterTheFirstSend = false;
  marksItsEndBetween.answer.reset();
  // The timeout alone would read as busy, as it does for slowToRead; StillRuns answering false is
  // what turns the expected text into "ending".
  marksItsEndBetween.readError = kTimeout;
  FakeModule slowToRead;
  slowToRead.answer.reset();
  slowToRead.readError = kTimeout;
  const AskCase cases[] = {
      {"it answers", answers, L"\n\nWinLIRC: verbunden"},
      {"its thread is busy", busy, kBusy},
      {"it hangs", hung, kBusy},
      {"it runs with higher rights, which keep our messages out", elevated, kOtherRights},
      {"its window is gone", gone, kEnding},
      {"it ends between the two sends", endsBetween, kEnding},
      {"its end begins between the two sends", marksItsEndBetween, kEnding},
      {"it is too busy to hand its answer over", slowToRead, kBusy},
  };
  const std::wstring_view kQuestion = L"Tasten jetzt zuordnen? Die Musik l\u00e4uft weiter.";
  // Taken by value because asking changes the fake: AskWhereTheAnswerIs may clear `runs`, and the
  // table is const.
  for (AskCase c : cases) {
    const ModuleBox box = WhatTheModuleBoxSays(c.module);
    EXPECT_TRUE(Says(box.text, c.says)) << c.behaviour;
    // The busy sentence itself holds the word searched for, so its cases are left out. String
    // views compare by content, not by address.
    if (c.says != kBusy) {
      EXPECT_FALSE(Says(box.text, L"besch\u00e4ftigt")) << c.behaviour;
    }
    // Only a module that answered can show its window when asked; the
    // others are told without a question, as before.
    const bool answered = c.says == L"\n\nWinLIRC: verbunden";
    EXPECT_EQ(box.asksToAssignNow, answered) << c.behaviour;
    EXPECT_EQ(Says(box.text, kQuestion), answered) << c.behaviour;
    // The advice to end Klangbolt 6 belongs to a module that stays but cannot be reached, so it is
    // absent where the module answered or is ending anyway.
    EXPECT_EQ(Says(box.text, L"beenden Sie Klangbolt 6"), !answered && c.says != kEnding) << c.behaviour;
  }
}

}  // namespace
}  // namespace tastwerk
