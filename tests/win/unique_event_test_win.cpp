#include "util/unique_event_win.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tastwerk {
namespace {

TEST(UniqueEvent, AnAutoEventEndsOneWaitPerSetAManualOneEveryWaitAfterIt) {
  struct Case {
    const char* kind;
    EventReset reset;
    std::vector<bool> waitsAfterOneSet;
  };
  const Case cases[] = {
      {"auto", EventReset::kAuto, {true, false, false}},
      {"manual", EventReset::kManual, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const UniqueEvent event(c.reset);
    ASSERT_TRUE(event);
    EXPECT_FALSE(event.Wait(0)) << "made unset";
    ASSERT_TRUE(event.Set());
    std::vector<bool> waits;
    for (std::size_t i = 0; i < c.waitsAfterOneSet.size(); ++i) waits.push_back(event.Wait(0));
    EXPECT_EQ(waits, c.waitsAfterOneSet);
  }
}

TEST(UniqueEvent, ASetFromAnotherThreadEndsTheWait) {
  const UniqueEvent event(EventReset::kAuto);
  std::thread setter([&event] { event.Set(); });
  EXPECT_TRUE(event.Wait(30000));
  setter.join();
}

TEST(UniqueEvent, AnEmptyOneIsNeitherSetNorWaitedFor) {
  UniqueEvent event(EventReset::kManual);
  event = UniqueEvent();
  EXPECT_FALSE(event);
  EXPECT_FALSE(event.Set());
  EXPECT_FALSE(event.Wait(0));
}

TEST(WaitForFirst, NamesTheObjectThatIsSetAndNoneWhenNothingIsOrTheWaitFails) {
  const UniqueEvent first(EventReset::kAuto), second(EventReset::kAuto);
  EXPECT_EQ(WaitForFirst({first.get(), second.get()}, 0), std::nullopt) << "nothing set yet";
  second.Set();
  EXPECT_EQ(WaitForFirst({first.get(), second.get()}, 0), 1u);
  first.Set();
  second.Set();
  EXPECT_EQ(WaitForFirst({first.get(), second.get()}, 0), 0u) << "the first of two set";
  EXPECT_EQ(WaitForFirst({first.get(), second.get()}, 0), 1u) << "the second stays set";
  const UniqueEvent none;
  second.Set();
  EXPECT_EQ(WaitForFirst({none.get(), second.get()}, 0), std::nullopt) << "an empty handle among them";
}

}  // namespace
}  // namespace tastwerk
