/*
 * Drives the shell's all-events capture against the fake platform of the ShellTest fixture.
 * DisableAllEvents captures: it hides the cursor, switches the pointer to relative motion and
 * warps it to a parking point inside the screen. EnableAllEvents releases: it restores the pointer
 * and leaves the cursor for ShowInterface to bring back. While captured, GetEvent handles suspend
 * and resume itself and key downs skip the menus. Released, those events wait for HandleEvents.
 * Each test starts from InitAllEvents, and the captureMenusProc, menuKeyProc and handleMenuProc
 * seams are reset to null before a test ends.
 */
#include "ShellFixture.h"
#include "platform/KeyCodes.h"
#include "shell/Menus.h"
#include "support/LetterKeys.h"

namespace {

class AllEventsTest : public ShellTest {};

TEST_F(AllEventsTest, CaptureParksThePointerAndReleaseBringsItBack) {
  EXPECT_FALSE(AllEventsEnabled());  // not installed yet
  InitAllEvents();
  EXPECT_TRUE(AllEventsEnabled());

  platform.PostMotion(5, 5);
  platform.mouse = Point{40, 50};
  DisableAllEvents();
  EXPECT_FALSE(AllEventsEnabled());
  EXPECT_FALSE(cursorVIS);
  EXPECT_FALSE(platform.cursorShown);
  EXPECT_TRUE(platform.relative);
  ASSERT_EQ(platform.warps.size(), 1u);
  EXPECT_EQ(platform.warps[0].v, 340);  // centre of the window (100, 200, 580, 840)
  EXPECT_EQ(platform.warps[0].h, 520);
  // The motion posted before the capture gives no delta once captured.
  GetEvent(0, nullptr);
  EXPECT_EQ(GetMouseDelta().h, 0);

  DisableAllEvents();  // a second capture changes nothing
  EXPECT_EQ(platform.warps.size(), 1u);
  EnableAllEvents();
  EXPECT_TRUE(AllEventsEnabled());
  EXPECT_FALSE(platform.relative);
  // Release puts the pointer back where it was at capture, (40, 50), not at the parking point.
  EXPECT_EQ(platform.mouse.v, 40);
  EXPECT_EQ(platform.mouse.h, 50);
  EXPECT_FALSE(platform.cursorShown);  // the interface shows it again
  ShowInterface();
  EXPECT_TRUE(platform.cursorShown);
  EXPECT_TRUE(cursorVIS);
}

// The parking point is the content's centre, clamped six pixels inside the 768 x 1024 screen. For
// content (-470, -630, 10, 10) the centre (-230, -310) clamps to (6, 6). For (760, 1020, 1240,
// 1660) the centre (1000, 1340) clamps to (762, 1018). Without a window it is the screen's centre,
// (384, 512).
TEST_F(AllEventsTest, ParkingPointStaysSixPixelsInsideTheScreen) {
  platform.screen = Rect{0, 0, 768, 1024};
  struct Case {
    bool window;
    Rect content;
    SInt16 v, h;
  } cases[] = {
      {true, {100, 200, 580, 840}, 340, 520},
      {true, {-470, -630, 10, 10}, 6, 6},
      {true, {760, 1020, 1240, 1660}, 762, 1018},
      {false, {}, 384, 512},
  };
  for (const Case& c : cases) {
    platform.hasWindow = c.window;
    platform.window = c.content;
    Point p = AllEventsParkingPoint();
    EXPECT_EQ(p.v, c.v);
    EXPECT_EQ(p.h, c.h);
  }
}

TEST_F(AllEventsTest, MenusAreCapturedAndReleasedThroughTheirSeam) {
  // Static, because a lambda without captures is needed to convert to the function pointer.
  static std::vector<bool> calls;
  calls.clear();
  captureMenusProc = [](bool capture) { calls.push_back(capture); };
  InitAllEvents();
  DisableAllEvents();
  DisableAllEvents();
  EnableAllEvents();
  EnableAllEvents();
  captureMenusProc = nullptr;
  // Only the first capture and the first release reach the seam; the repeated calls are dropped.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(AllEventsTest, SwitchingAwayDuringTheCaptureStillSuspends) {
  APPL.customEvents = LogCustomEvents;
  InitAllEvents();
  DisableAllEvents();
  platform.Post(PlatformEvent::Suspend);
  platform.PostKey(PlatformEvent::KeyDown, keycode::kA, 'a');
  platform.Post(PlatformEvent::Resume);
  // Only the suspend and the resume reach the custom events while captured; the key down posted
  // between them does not.
  GetEvent(0, nullptr);  // the game does not call HandleEvents while captured
  EXPECT_FALSE(isFrontProcess);
  GetEvent(0, nullptr);
  GetEvent(0, nullptr);
  EXPECT_TRUE(isFrontProcess);
  EXPECT_EQ(log, (std::vector<std::string>{"custom suspend", "custom resume"}));

  // Released, the events wait for HandleEvents.
  EnableAllEvents();
  platform.Post(PlatformEvent::Suspend);
  GetEvent(0, nullptr);
  EXPECT_TRUE(isFrontProcess);
  HandleEvents();
  EXPECT_FALSE(isFrontProcess);
}

TEST_F(AllEventsTest, KeyDownsReachTheMenusOnlyWhileReleased) {
  static int menus, handled;
  menus = handled = 0;
  // ++menus is never zero, so each call returns menu 131 in the high word and item 2 in the low
  // one, (131 << 16) | 2 = 8585218. handleMenuProc counts only that pair.
  menuKeyProc = [](const EventRecord*) -> SInt32 { return ++menus ? (131 << 16) | 2 : 0; };
  handleMenuProc = [](SInt16 menu, SInt16 item) { handled += menu == 131 && item == 2; };
  APPL.customEvents = LogCustomEvents;
  InitAllEvents();
  platform.PostKey(PlatformEvent::KeyDown, keycode::k2, '2');
  GetEvent(0, nullptr);
  HandleEvents();
  DisableAllEvents();
  platform.PostKey(PlatformEvent::KeyDown, keycode::k2, '2');
  GetEvent(0, nullptr);
  HandleEvents();
  menuKeyProc = nullptr;
  handleMenuProc = nullptr;
  // The second key down, sent while captured, never reaches menuKeyProc.
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(log.size(), 2u);
}

// The bar is drawn over the window's top: hiding the interface takes it away
// where it lies over the game, in a window as in full screen, and always
// hides the cursor.
TEST_F(AllEventsTest, HideInterfaceHidesTheCursorAndTheBarOverTheGame) {
  // Static so the captureless lambda below can read it as a function pointer.
  static bool fullScreen;
  struct Case {
    const char* name;
    bool window, full;
    Rect barInWindow;  // where the bar lies without a window to place it
    bool barHidden;
  } cases[] = {
      {"a game in a window, the bar over its top", true, false, {}, true},
      {"a game in full screen", true, true, {}, true},
      {"no window, the bar left below the game", false, false, {500, 0, 522, 640}, false},
      {"no window, the bar left beside the game", false, false, {0, 700, 22, 900}, false},
      {"no window, in full screen all the same", false, true, {500, 0, 522, 640}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the shell's globals, so each starts from a reset state and a fresh bar.
    ResetShellState();
    APPL.SetName("Halvane", "Halvane");
    APPL.gameWidth = 640;
    APPL.gameHeight = 480;
    InitMenuBar(0);
    fullScreen = c.full;
    // The full-screen query goes into the QKEL table as a generic QKELProc.
    QKEL[kQKELIsFullScreen] = reinterpret_cast<QKELProc>(static_cast<IsFullScreenProc>([] { return fullScreen; }));
    mainWindowProc = nullptr;
    // A non-null handle is enough for the shell to see a main window; it is cleared again before
    // the next case.
    if (c.window) mainWindowProc = [] { return reinterpret_cast<WindowRef>(0x1234); };
    gMenuBarRECT = c.barInWindow;
    QK_ShowMenuBar();
    ShowInterface();
    ASSERT_TRUE(platform.cursorShown);

    HideInterface();
    EXPECT_FALSE(platform.cursorShown);
    EXPECT_FALSE(cursorVIS);
    EXPECT_EQ(IsMenuBarVisible(), !c.barHidden);
    if (c.window) {
      // The window's top, in window coordinates.
      EXPECT_EQ(gMenuBarRECT.top, 0);
      EXPECT_EQ(gMenuBarRECT.left, 0);
      EXPECT_EQ(gMenuBarRECT.bottom, menuBarHeight);
      EXPECT_GT(menuBarHeight, 0);
    }
    ShowInterface();
    EXPECT_TRUE(platform.cursorShown);
    EXPECT_EQ(IsMenuBarVisible(), !c.barHidden) << "showing the interface leaves the bar to the pointer";
    mainWindowProc = nullptr;
    ClearMenuBar();
  }
}

}  // namespace
