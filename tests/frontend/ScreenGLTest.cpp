/*
 * Tests the screen system's shared list of open screens. It covers opening, closing, bringing a
 * screen to the front, drawing from back to front, and how ProcessScreens walks the list while
 * screens open or close others during the walk. Each TestScreen appends to one shared calls
 * vector, so a test checks the order of calls across all screens with a single comparison. The
 * fixture clears that vector before each test and closes any screen still open afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/screens/ScreenGL.h"
#include "platform/KeyCodes.h"
#include "support/FakeEventPlatform.h"

namespace {

// Shared by every TestScreen so one vector shows the interleaved order of calls across screens.
std::vector<std::string> calls;

// A screen that records its calls and runs an optional action in Process.
struct TestScreen final : ScreenGL {
  explicit TestScreen(std::string n) : name(std::move(n)) {}
  void Process() override {
    calls.push_back("process " + name);
    // Lets a test open or close screens from inside the walk of ProcessScreens.
    if (onProcess) onProcess();
  }
  void Draw() override { calls.push_back("draw " + name); }
  std::string name;
  std::function<void()> onProcess;
};

class ScreenSystemTest : public ::testing::Test {
 protected:
  ScreenSystemTest() { calls.clear(); }
  // Closes leftovers so a failing test does not leave its screens in screenList or frontScreen for
  // the next test.
  ~ScreenSystemTest() override {
    for (TestScreen* s : {&a, &b, &c})
      if (s->IsOpen()) s->Close();
  }
  FakeEventPlatform platform;
  TestScreen a{"a"}, b{"b"}, c{"c"};
};

TEST_F(ScreenSystemTest, NewScreenHasDefaultBoundsAndIsClosed) {
  // The default is 320 wide and 240 high from (32, 32): 352 - 32 = 320, 272 - 32 = 240.
  EXPECT_EQ(a.bounds.top, 32);
  EXPECT_EQ(a.bounds.left, 32);
  EXPECT_EQ(a.bounds.bottom, 272);
  EXPECT_EQ(a.bounds.right, 352);
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(a.IsFront());
  EXPECT_FALSE(a.IsSuspended());
}

TEST_F(ScreenSystemTest, NothingOpenMeansNothingRunsOrDraws) {
  ProcessScreens();
  DrawScreens();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(AnyScreenOpen());
}

TEST_F(ScreenSystemTest, LastOpenedIsFrontAndDrawnOnTop) {
  a.Open(1);
  b.Open(1);
  EXPECT_TRUE(b.IsFront());
  EXPECT_FALSE(a.IsFront());
  EXPECT_TRUE(AnyScreenOpen());
  DrawScreens();
  EXPECT_EQ(calls, (std::vector<std::string>{"draw a", "draw b"}));
}

TEST_F(ScreenSystemTest, ClosingFrontHandsFocusToScreenOpenedBefore) {
  a.Open(1);
  b.Open(1);
  b.Close();
  EXPECT_TRUE(a.IsFront());
  a.Close();
  EXPECT_EQ(frontScreen, nullptr);
  EXPECT_FALSE(AnyScreenOpen());
}

TEST_F(ScreenSystemTest, OpeningAnOpenScreenBringsItToFrontOnce) {
  a.Open(1);
  b.Open(1);
  a.Open(1);
  EXPECT_TRUE(a.IsFront());
  // Reopening moves a to the front instead of adding it twice, so the list still holds two and a
  // is now drawn last.
  EXPECT_EQ(screenList->Size(), 2u);
  DrawScreens();
  EXPECT_EQ(calls, (std::vector<std::string>{"draw b", "draw a"}));
  a.Close();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_TRUE(b.IsFront());
  EXPECT_EQ(screenList->Size(), 1u);
}

TEST_F(ScreenSystemTest, MoveToFrontReordersTheList) {
  a.Open(1);
  b.Open(1);
  a.MoveToFront();
  EXPECT_TRUE(a.IsFront());
  DrawScreens();
  EXPECT_EQ(calls, (std::vector<std::string>{"draw b", "draw a"}));
}

TEST_F(ScreenSystemTest, ScreenClosingItselfDoesNotStopTheWalk) {
  a.Open(1);
  b.Open(1);
  a.onProcess = [&] { a.Close(); };
  ProcessScreens();
  // b still runs even though a removed itself from the list before the walk reached b.
  EXPECT_EQ(calls, (std::vector<std::string>{"process a", "process b"}));
}

TEST_F(ScreenSystemTest, ScreenOpenedByEarlierScreenRunsInSameStep) {
  a.Open(1);
  b.Open(1);
  a.onProcess = [&] {
    if (!c.IsOpen()) c.Open(1);
  };
  ProcessScreens();
  // c joins after b, which the walk has not passed yet, so c runs in this same call.
  EXPECT_EQ(calls, (std::vector<std::string>{"process a", "process b", "process c"}));
}

TEST_F(ScreenSystemTest, ScreenOpenedByLastScreenRunsFromNextStep) {
  a.Open(1);
  a.onProcess = [&] {
    if (!b.IsOpen()) b.Open(1);
  };
  ProcessScreens();
  // a is the last screen when it opens b, so b runs only from the next call.
  EXPECT_EQ(calls, (std::vector<std::string>{"process a"}));
  calls.clear();
  ProcessScreens();
  EXPECT_EQ(calls, (std::vector<std::string>{"process a", "process b"}));
}

TEST_F(ScreenSystemTest, OpeningDropsQueuedMouseAndKeyEvents) {
  platform.PostKey(PlatformEvent::KeyDown, keycode::kReturn, keychar::kReturn);
  platform.PostMouse(PlatformEvent::MouseDown, Point{10, 10});
  platform.Post(PlatformEvent::Quit);
  a.Open(1);
  // Of the three queued events only Quit remains, because Open drops the key and mouse events.
  EXPECT_EQ(PendingPlatformEvents(), 1);
}

}  // namespace
