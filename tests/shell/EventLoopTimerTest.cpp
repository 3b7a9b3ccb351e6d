/*
 * Checks that timers fire from inside the event pump under a fake clock. It also checks that the
 * classic GetNextEvent and WaitNextEvent calls take only the event classes in their mask and wait
 * out their tick count when nothing matches.
 */
#include "ShellFixture.h"
#include "foundation/Timer.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformTime.h"
#include "shell/KeyState.h"
#include "support/FakeTime.h"
#include "support/LetterKeys.h"

namespace {

// Counted by Count and reset by the fixture, so each test sees only its own timer's firings.
int fired;
void Count(Timer*) { ++fired; }

class EventLoopTimerTest : public ShellTest {
 protected:
  EventLoopTimerTest() { fired = 0; }
  FakeTime time;
};

TEST_F(EventLoopTimerTest, TimersRunInsideTheEventPump) {
  Timer timer(Count, 30, nullptr);
  EXPECT_FALSE(GetEvent(0, nullptr));  // first firing on the next pass
  EXPECT_EQ(fired, 1);
  // After 10 000 µs there is no second firing, but 30 000 µs in all brings one, so the timer's 30
  // is counted in milliseconds.
  FakeTime::AdvanceMicros(10000);
  SystemIdle();
  EXPECT_EQ(fired, 1);
  FakeTime::AdvanceMicros(20000);
  SystemIdle();
  EXPECT_EQ(fired, 2);
  FakeTime::AdvanceMicros(30000);
  platform.PostKey(PlatformEvent::KeyDown, keycode::kA, 'a');
  EXPECT_TRUE(GetEvent(0, nullptr));
  EXPECT_EQ(fired, 3);
  // The event's when field is stamped from TickCount as it is taken.
  EXPECT_EQ(theEVENT.when, TickCount());
}

}  // namespace

namespace {

TEST_F(EventLoopTimerTest, SystemEventCallsTakeTheClassesAskedForAndWaitTheirTicks) {
  platform.PostKey(PlatformEvent::KeyDown, keycode::kA, 'a');
  platform.PostMouse(PlatformEvent::MouseDown, Point{5, 6});
  EventRecord e{};
  // The mask takes only the mouse-down, so the earlier key stays queued.
  EXPECT_TRUE(GetNextEventOrig(mDownMask, &e));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_FALSE(GetNextEventOrig(mDownMask, &e));
  EXPECT_EQ(PendingPlatformEvents(), 1);
  EXPECT_FALSE(KeyState(kKeyMouseButton));  // nothing counted

  UInt32 start = TickCount();
  // With no mouse-up queued, the call waits at least its 3 ticks and then answers false.
  EXPECT_FALSE(WaitNextEventOrig(mUpMask, &e, 3, nullptr));
  EXPECT_GE(TickCount() - start, 3u);
  EXPECT_TRUE(WaitNextEventOrig(keyDownMask, &e, 3, nullptr));
  // The message packs the key code above the character, as code << 8 | character.
  EXPECT_EQ(e.message, (0u << 8) | 'a');
}

}  // namespace
