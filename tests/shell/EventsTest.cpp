/*
 * Checks how platform events become classic event records. GetEvent drains motion into a mouse
 * delta and takes at most one other event, filling theEVENT or a record it is given, and
 * FlushEvents removes events by class up to a stop class. Quit, close, zoom, suspend and resume
 * requests reach the shell's handlers. Other tests cover the query helpers that read the current
 * record, SaveEvent and RestoreEvent, update handling through the flush hook, and the bounded
 * stack of event records.
 */
#include "ShellFixture.h"
#include "platform/KeyCodes.h"
#include "shell/MainPrefs.h"
#include "support/LetterKeys.h"

namespace {

class EventsTest : public ShellTest {};

TEST_F(EventsTest, EachPlatformEventBecomesOneClassicRecord) {
  struct Case {
    PlatformEvent::Kind kind;
    UInt16 what;
    UInt32 message;
  } cases[] = {
      {PlatformEvent::KeyDown, keyDown, (UInt32(keycode::kReturn) << 8) | keychar::kReturn},
      {PlatformEvent::KeyRepeat, autoKey, (UInt32(keycode::kReturn) << 8) | keychar::kReturn},
      {PlatformEvent::KeyUp, keyUp, (UInt32(keycode::kReturn) << 8) | keychar::kReturn},
      {PlatformEvent::MouseDown, mouseDown, 0},
      {PlatformEvent::MouseUp, mouseUp, 0},
      {PlatformEvent::Suspend, osEvt, 0x01000000},
      {PlatformEvent::Resume, osEvt, 0x01000001},
      {PlatformEvent::CloseBox, mouseDown, 0},
      {PlatformEvent::Update, updateEvt, 0},
      {PlatformEvent::Quit, kHighLevelEvent, kCoreEventClass},
  };
  for (const Case& c : cases) {
    // The posting helper is chosen by comparing kinds, which relies on the key kinds coming first
    // in PlatformEvent::Kind and the mouse kinds next.
    if (c.kind <= PlatformEvent::KeyUp)
      platform.PostKey(c.kind, keycode::kReturn, keychar::kReturn);
    else if (c.kind <= PlatformEvent::MouseUp)
      platform.PostMouse(c.kind, Point{150, 250});
    else
      platform.Post(c.kind);
    EXPECT_EQ(GetEvent(0, nullptr), true) << int(c.kind);
    EXPECT_EQ(theEVENT.what, c.what) << int(c.kind);
    EXPECT_EQ(theEVENT.message, c.message) << int(c.kind);
  }
  // With the queue empty, GetEvent answers false and leaves a null event.
  EXPECT_FALSE(GetEvent(0, nullptr));
  EXPECT_EQ(theEVENT.what, nullEvent);
}

TEST_F(EventsTest, GetEventFillsAGivenRecordAndLeavesTheCurrentOne) {
  EventRecord other{};
  platform.PostMouse(PlatformEvent::MouseDown, Point{150, 250});
  EXPECT_TRUE(GetEvent(0, &other));
  EXPECT_EQ(other.what, mouseDown);
  EXPECT_EQ(other.where.v, 150);
  EXPECT_EQ(other.where.h, 250);
  EXPECT_EQ(theEVENT.what, nullEvent);
}

TEST_F(EventsTest, MotionIsDrainedAndAtMostOneOtherEventIsTaken) {
  platform.PostMotion(3, 4);
  platform.PostMotion(5, -1);
  platform.PostKey(PlatformEvent::KeyDown, keycode::kA, 'a');
  platform.PostMotion(7, 7);
  platform.PostKey(PlatformEvent::KeyUp, keycode::kA, 'a');
  // The two motions before the key are drained into a delta of (3 + 5, 4 − 1) = (8, 3). The
  // key-down is taken, and the later motion and the key-up stay queued.
  EXPECT_TRUE(GetEvent(0, nullptr));
  EXPECT_EQ(theEVENT.what, keyDown);
  EXPECT_EQ(PendingPlatformEvents(), 2);
  Point d = GetMouseDelta();
  EXPECT_EQ(d.h, 8);
  EXPECT_EQ(d.v, 3);
  // The next call drains the (7, 7) motion with the key-up. Reading the delta consumes it, so a
  // second read gives 0.
  EXPECT_TRUE(GetEvent(0, nullptr));
  EXPECT_EQ(theEVENT.what, keyUp);
  d = GetMouseDelta();
  EXPECT_EQ(d.h, 7);
  EXPECT_EQ(GetMouseDelta().h, 0);
}

TEST_F(EventsTest, ClearMouseDeltaSkipsTheNextMotionOnly) {
  platform.PostMotion(9, 9);
  // The queued motion is dropped. After the clear, the first motion, (4, 5), is skipped and only
  // (2, 1) is counted.
  ClearMouseDelta();
  EXPECT_EQ(PendingPlatformEvents(), 0);
  platform.PostMotion(4, 5);
  platform.PostMotion(2, 1);
  GetEvent(0, nullptr);
  Point d = GetMouseDelta();
  EXPECT_EQ(d.h, 2);
  EXPECT_EQ(d.v, 1);
}

TEST_F(EventsTest, VirtualMouseFollowsDeltasWithinTheScreen) {
  // The virtual mouse is clamped to the screen: −50 becomes 0, and 2000 becomes 1023 across and
  // 767 down, the last pixels inside 1024×768.
  platform.screen = Rect{0, 0, 768, 1024};
  platform.PostMotion(-50, 30);
  GetEvent(0, nullptr);
  GetMouseDelta();
  EXPECT_EQ(GetVirtualMouse().h, 0);
  EXPECT_EQ(GetVirtualMouse().v, 30);
  platform.PostMotion(2000, 2000);
  GetEvent(0, nullptr);
  GetMouseDelta();
  EXPECT_EQ(GetVirtualMouse().h, 1023);
  EXPECT_EQ(GetVirtualMouse().v, 767);
}

TEST_F(EventsTest, FlushEventsRemovesByClassUpToTheStopClass) {
  auto post = [&] {
    platform.PostKey(PlatformEvent::KeyDown, keycode::kA, 'a');
    platform.PostMouse(PlatformEvent::MouseDown, Point{1, 1});
    platform.Post(PlatformEvent::Quit);
    platform.PostKey(PlatformEvent::KeyUp, keycode::kA, 'a');
    platform.Post(PlatformEvent::Update);
    platform.PostKey(PlatformEvent::KeyRepeat, keycode::kA, 'a');
    platform.Post(PlatformEvent::Resume);
  };
  struct Case {
    UInt16 which, stop;
    std::vector<UInt16> left;
  } cases[] = {
      {mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0, {kHighLevelEvent, updateEvt, osEvt}},
      {keyDownMask, 0, {mouseDown, kHighLevelEvent, keyUp, updateEvt, autoKey, osEvt}},
      {everyEvent, 0, {}},
      {keyDownMask | keyUpMask, updateMask, {mouseDown, kHighLevelEvent, updateEvt, autoKey, osEvt}},
      {everyEvent, keyDownMask, {keyDown, mouseDown, kHighLevelEvent, keyUp, updateEvt, autoKey, osEvt}},
  };
  for (const Case& c : cases) {
    post();
    FlushEvents(c.which, c.stop);
    EXPECT_EQ(Drain(), c.left) << c.which << " until " << c.stop;
    // Draining the quit request raises applQUIT, so it is cleared for the next case.
    applQUIT = 0;
  }
}

TEST_F(EventsTest, QuitRequestEndsTheLoopUntilAHandlerIsInstalled) {
  platform.Post(PlatformEvent::Quit);
  GetEvent(0, nullptr);
  EXPECT_EQ(applQUIT, 1);

  applQUIT = 0;
  static int handled;
  handled = 0;
  // The counter is static because a capture-less lambda cannot capture it. With a handler
  // installed, the quit reaches the handler and applQUIT stays 0.
  highLevelEventProc = [](EventRecord*) { ++handled; };
  platform.Post(PlatformEvent::Quit);
  GetEvent(0, nullptr);
  highLevelEventProc = nullptr;
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(applQUIT, 0);
}

TEST_F(EventsTest, CloseButtonIsACloseBoxClick) {
  APPL.customEvents = LogCustomEvents;
  // With the game window set, the close box is handed on as a close; without it, only the plain
  // custom call is logged.
  APPL.gameWindow = 1;
  platform.Post(PlatformEvent::CloseBox);
  GetEvent(0, nullptr);
  HandleEvents();
  APPL.gameWindow = 0;
  platform.Post(PlatformEvent::CloseBox);
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"custom close", "custom"}));
  EXPECT_EQ(closeBoxEVENT, 0);
}

// In the background a click in the window is not the program's, but the
// window system's close request (a task bar's Close) is acted on.
TEST_F(EventsTest, ACloseRequestIsTakenInTheBackground) {
  APPL.customEvents = LogCustomEvents;
  APPL.gameWindow = 1;
  // The mouse-down in the background logs nothing, while the close request is still handed on.
  isFrontProcess = false;
  platform.PostMouse(PlatformEvent::MouseDown, Point{200, 300});
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_EQ(log, std::vector<std::string>{}) << "a click in the background";
  platform.Post(PlatformEvent::CloseBox);
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_EQ(log, std::vector<std::string>{"custom close"});
  APPL.gameWindow = 0;
}

// Flushing the clicks (a screen opening, a resume) leaves a close request
// in the queue.
TEST_F(EventsTest, AFlushOfClicksKeepsACloseRequest) {
  platform.PostMouse(PlatformEvent::MouseDown, Point{1, 1});
  platform.Post(PlatformEvent::CloseBox);
  platform.PostMouse(PlatformEvent::MouseUp, Point{1, 1});
  // The close request stays queued and is delivered as a mouse-down that FindWindow places in the
  // close box.
  FlushEvents(mDownMask | mUpMask, 0);
  ASSERT_EQ(PendingPlatformEvents(), 1);
  GetEvent(0, nullptr);
  WindowRef window;
  EXPECT_EQ(theEVENT.what, mouseDown);
  EXPECT_EQ(FindWindow(theEVENT.where, &window), inGoAway);
}

// The maximise button asks for full screen once, whether or not the game
// has captured the events.
TEST_F(EventsTest, TheMaximiseButtonIsTheZoom) {
  static std::vector<SInt16> zooms;
  zooms.clear();
  zoomWindowProc = [](SInt16 part) { zooms.push_back(part); };
  // allEvents false stands for events captured by the game; each pass expects exactly one zoom.
  QKEL[kQKELAllEventsEnabled] = reinterpret_cast<QKELProc>(AllEventsEnabled_Displays);
  APPL.gameWindow = 1;
  for (bool captured : {false, true}) {
    allEvents = !captured;
    platform.Post(PlatformEvent::ZoomBox);
    GetEvent(0, nullptr);
    if (AllEventsEnabled()) HandleEvents();
  }
  allEvents = true;
  zoomWindowProc = nullptr;
  EXPECT_EQ(zooms, (std::vector<SInt16>{inZoomOut, inZoomOut}));
}

// The maximise click stays the window part of the event it came in until
// the next event, and the shell's reset forgets it: afterwards a point is
// found by where it lies.
TEST_F(EventsTest, TheResetForgetsTheLastMaximiseClick) {
  const Point inWindow{300, 400}, outside{20, 20};
  WindowRef window;
  platform.Post(PlatformEvent::ZoomBox);
  GetEvent(0, nullptr);
  // Right after the zoom event any point is the zoom part, until ResetShellState forgets it.
  ASSERT_EQ(FindWindow(inWindow, &window), inZoomOut);
  ResetShellState();
  EXPECT_EQ(FindWindow(inWindow, &window), inContent);
  EXPECT_EQ(FindWindow(outside, &window), inDesk);
}

TEST_F(EventsTest, SuspendAndResumeToggleFrontAndRaiseTheirFlags) {
  static int fullScreenCalls[2];
  fullScreenCalls[0] = fullScreenCalls[1] = 0;
  // As the game window's switch does, the mode asked for is stored into the
  // preference (255 stands for the preference itself).
  QKEL[kQKELFullScreenMode] = reinterpret_cast<QKELProc>(static_cast<FullScreenModeProc>([](unsigned char m) {
    // fullScreenCalls[0] counts the switches to a window and fullScreenCalls[1] the switches back
    // to full screen.
    ++fullScreenCalls[m ? 1 : 0];
    if (m != 255) mainPREFS.fullScreen = m != 0;
  }));
  mainPREFS.fullScreen = true;
  // InitAllEvents runs before the handlers under test.
  InitAllEvents();
  APPL.customEvents = LogCustomEvents;
  APPL.gameWindow = 1;
  cursorVIS = false;
  platform.cursorShown = false;

  platform.Post(PlatformEvent::Suspend);
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_FALSE(isFrontProcess);
  EXPECT_EQ(theEVENT.what, osEvt);  // put back after the handler ran
  EXPECT_TRUE(cursorVIS);
  EXPECT_TRUE(platform.cursorShown);
  EXPECT_EQ(fullScreenCalls[0], 1);
  // Leaving full screen while away is not the user's choice of a window.
  EXPECT_TRUE(mainPREFS.fullScreen);

  // In the background only system, high-level and update events go on.
  platform.PostMouse(PlatformEvent::MouseDown, Point{200, 300});
  GetEvent(0, nullptr);
  // The click in the background reaches no custom handler; the log at the end holds only the
  // suspend and the resume.
  HandleEvents();

  // The click waiting at the resume brought the window back and is dropped;
  // a key could only have been typed at the window once it was back, and
  // stays.
  platform.Post(PlatformEvent::Resume);
  platform.PostMouse(PlatformEvent::MouseDown, Point{200, 300});
  platform.PostKey(PlatformEvent::KeyDown, keycode::kA, 'a');
  platform.PostMouse(PlatformEvent::MouseUp, Point{200, 300});
  platform.Post(PlatformEvent::Update);
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_TRUE(isFrontProcess);
  EXPECT_EQ(fullScreenCalls[1], 1);
  // Both mouse events were dropped at the resume; only the key-down and the update remain.
  EXPECT_EQ(Drain(), (std::vector<UInt16>{keyDown, updateEvt}));

  // A second resume changes nothing.
  platform.Post(PlatformEvent::Resume);
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"custom suspend", "custom resume"}));
  // mainPREFS is global, so its defaults are restored for later tests.
  mainPREFS = MainPrefs();
}

TEST_F(EventsTest, EventQueriesNormaliseTheirModifierArgument) {
  theEVENT = EventRecord{keyDown, (UInt32(keycode::kQ) << 8) | 'q', 0, Point{0, 0}, cmdKey | shiftKey};
  SInt32 modifiers = 0;
  // EventKey answers the key code from the message's upper byte, 12 here, and copies the modifiers
  // out.
  EXPECT_EQ(EventKey(nullptr, &modifiers), 12);
  EXPECT_EQ(modifiers, cmdKey | shiftKey);
  // A modifier argument of -1 accepts any modifiers. With command and shift both down, 136 on its
  // own does not match.
  EXPECT_TRUE(KeyEvent(-1, 0, nullptr));
  EXPECT_TRUE(KeyEvent(12, -1, nullptr));
  EXPECT_FALSE(KeyEvent(12, 136, nullptr));
  EXPECT_FALSE(ModifierEvent(-1, nullptr));
  EXPECT_FALSE(ModifierEvent(136, nullptr));
  EXPECT_TRUE(AutoKeyEvent(12));
  EXPECT_FALSE(AutoKeyEvent(-1));

  theEVENT = EventRecord{mouseDown, 0, 0, Point{0, 0}, cmdKey};
  EXPECT_TRUE(ButtonEvent(-1));
  EXPECT_TRUE(ButtonEvent(136));
  EXPECT_TRUE(ButtonEvent(8));  // 136 and 8 name the same bit
  EXPECT_FALSE(ButtonEvent(0));
  // KeyEvent does not match a mouse event.
  EXPECT_FALSE(KeyEvent(-1, 0, nullptr));

  theEVENT = EventRecord{};
  EXPECT_TRUE(NullEvent());
  // A pending resume makes the record count as not null.
  resumeEVENT = 1;
  EXPECT_FALSE(NullEvent());
}

TEST_F(EventsTest, SaveEventEmptiesTheRecordAndRestoreEventBringsItBack) {
  theEVENT = EventRecord{keyDown, 0x3161, 5, Point{1, 2}, cmdKey};
  menuCLICKED = 1;
  // Saving empties the record, moves its point to −32768 on both axes and clears menuCLICKED;
  // restoring brings all three back.
  SaveEvent();
  EXPECT_EQ(theEVENT.what, nullEvent);
  EXPECT_EQ(theEVENT.where.v, -32768);
  EXPECT_EQ(theEVENT.where.h, -32768);
  EXPECT_EQ(menuCLICKED, 0);
  RestoreEvent();
  EXPECT_EQ(theEVENT.message, 0x3161u);
  EXPECT_EQ(theEVENT.modifiers, cmdKey);
  EXPECT_EQ(menuCLICKED, 1);
}

TEST_F(EventsTest, UpdateEventsFlushTheGameWindow) {
  static WindowRef flushed;
  static Rect seen;
  flushed = nullptr;
  mainWindowProc = [] { return reinterpret_cast<WindowRef>(0x1234); };
  QKEL[kQKELFlushToScreen] = reinterpret_cast<QKELProc>(static_cast<FlushToScreenProc>([](WindowRef w) {
    flushed = w;
    WindowRef dummy;
    // Called inside the flush hook, UpdateEvent reports a 640×480 area. Once the update has been
    // handled, it answers false.
    UpdateEvent(&dummy, &seen);
  }));
  APPL.gameWindow = 1;
  platform.Post(PlatformEvent::Update);
  GetEvent(0, nullptr);
  mainWindowProc = nullptr;
  EXPECT_EQ(flushed, reinterpret_cast<WindowRef>(0x1234));
  EXPECT_EQ(seen.bottom, 480);
  EXPECT_EQ(seen.right, 640);
  WindowRef w;
  Rect r;
  EXPECT_FALSE(UpdateEvent(&w, &r));
}

}  // namespace

namespace {

TEST_F(EventsTest, EventRecordStackSavesTheQueriedRecord) {
  EventRecord other{keyDown, 12u << 8, 0, Point{0, 0}, 0};
  // While another record is queried, the push keeps theEVENT, and the pop makes it current again.
  PushEventRecord();
  gEventREC = &other;
  EXPECT_TRUE(KeyEvent(12, -1, nullptr));
  PopEventRecord();
  EXPECT_EQ(gEventREC, &theEVENT);

  // Popping an empty stack is a fatal report, and the test expects its detail to be "PopPort()".
  try {
    PopEventRecord();
    ADD_FAILURE() << "popped an empty stack";
  } catch (const FatalReport& report) {
    EXPECT_EQ(report.message, "EventRec stack is empty!");
    EXPECT_EQ(report.detail, "PopPort()");
  }
  // The stack holds 128 records; a 129th push is a fatal report.
  for (int i = 0; i < 128; ++i) PushEventRecord();
  try {
    PushEventRecord();
    ADD_FAILURE() << "pushed a 129th record";
  } catch (const FatalReport& report) {
    EXPECT_EQ(report.message, "EventRec stack is full!");
  }
  for (int i = 0; i < 128; ++i) PopEventRecord();
  EXPECT_EQ(gEventREC, &theEVENT);
}

}  // namespace
