// The ways a person or the system ends the program, as the events reach the
// program's loop: Ctrl+Q, the window's close button, the window manager's
// close with the window in the background, the quit signals and the display
// going away.
//
// The game is decided once its last ship is lost: the countdown before its
// end only lets the explosion play, and no way of ending asks about a game
// in progress then. Each keeps the game's results, placed and saved as the
// menu would have placed them, under the name the panel would offer. A
// second player who joins in the countdown makes it a game in progress
// again.
//
// A command key pressed as a screen opens is the program's, not input typed
// ahead for the screen before: the screen's flush keeps it.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "ControlTestSupport.h"
#include "foundation/Clock.h"
#include "frontend/ApplicationHooks.h"
#include "frontend/MainLoop.h"
#include "frontend/MainProgram.h"
#include "frontend/Preferences.h"
#include "frontend/Scores.h"
#include "frontend/screens/AboutScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "frontend/screens/PauseScreen.h"
#include "game/Game.h"
#include "game/GameObjects.h"
#include "graphics/GameWindow.h"
#include "graphics/OpenGLFrame.h"
#include "platform/DisplayLost.h"
#include "platform/KeyCodes.h"
#include "platform/MenuModel.h"
#include "platform/PlatformSystem.h"
#include "shell/AllEvents.h"
#include "shell/ApplInfo.h"
#include "shell/AppleEvents.h"
#include "shell/Events.h"
#include "shell/MainPrefs.h"
#include "shell/Menus.h"
#include "shell/Startup.h"
#include "support/FakeClipboard.h"
#include "support/FakeEventPlatform.h"
#include "support/FakeTime.h"
#include "support/LetterKeys.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"
#include "support/frontend/HeadlessScreens.h"

namespace {

class QuitPathsTest : public ::testing::Test {
 protected:
  QuitPathsTest() {
    timeInited = false;
    InitTime();
    for (QKELProc& slot : QKEL) slot = nullptr;
    QKEL[kQKELIsFullScreen] = reinterpret_cast<QKELProc>(+[]() -> bool { return false; });
    QKEL[kQKELAllEventsEnabled] = reinterpret_cast<QKELProc>(+[]() -> bool { return true; });
    applQUIT = 0;
    quitEVENT = false;
    APPL.SetName("Halvane", "");
    APPL.gameWindow = 1;
    InstallApplicationHooks();
    InitAppleEvents();
    ClearMenuBar();
    InitMenuBar(0);
    // The end saves the preferences too.
    mainPREFS.SetFileName("Halvane Preferences");
    PREFS.lastPlayer[0] = "Ann";
    PREFS.lastPlayer[1] = "Bea";
    pauseSCREEN.loaded = 1;  // its pictures need a display
    glFADER.SetBright(255);
    windSIZE = Point{480, 640};
    SetRect2(&fullScreenBUTTON.bounds, 611, -1, 35, 35);
    fullScreenBUTTON.hitRect = Rect{0, 0, 0, 0};
    WatchTerminationSignals();
    ResetSpeedManager();
  }
  ~QuitPathsTest() override {
    UnwatchTerminationSignals();
    ClearTerminationSignal();
    ResetFrontEndState();
    ResetGameObjects();
    ClearMenuBar();
    for (UInt32 c : {kAEOpenApplication, kAEPrintDocuments, kAEQuitApplicationID, kAEShowPreferences})
      AERemoveEventHandler(kAECoreEventClass, c);
    AERemoveEventHandler(kInternetEventClass, kAEGetURL);
    AERemoveEventHandler(kSimpleEventClass, kSimpleEventID);
    ResetShellState();
    for (QKELProc& slot : QKEL) slot = nullptr;
    applQUIT = 0;
    pauseSCREEN.loaded = 0;
  }

  // A fresh scores file and player 1's name panel open over "Ann" for a
  // score of 9000 that makes the table, taking keys at once.
  InputScreen& OpenANamePanelFor9000() {
    ClearScores();
    LoadScores();
    playerSCORE[0] = 9000;
    mainSCORES.checkEntry[0].NewLong("Score", 9000);
    mainSCORES.checkEntry[0].NewChar("Level", 3);
    mainSCORES.Check("Score");
    InputScreen& panel = enterNameSCREEN[0];
    panel.Open(0, "Ann");
    panel.settleSteps = 0;
    return panel;
  }
  // What the loop does with the next event, as each of its steps begins.
  void TakeAnEvent() {
    GetEvent(0xFFFF, nullptr);
    if (AllEventsEnabled()) HandleEvents();
  }
  // Ctrl+Q, pressed once.
  void CtrlQ() {
    platform.SetKey(keycode::kCommand, true);
    platform.PostKey(PlatformEvent::KeyDown, keycode::kQ, 'q');
    platform.SetKey(keycode::kCommand, false);
  }
  // The program's loop, as it runs until a quit or a signal, with a pass of
  // two steps in which the signal lands during the first. The platform
  // turns a recorded signal into a quit request (as SDLEventPlatform does
  // when it next reads the display), which the pass's second step takes:
  // the program then ends on the quit request it took, not on the signal.
  void SignalInsideAPass() {
    static FakeEventPlatform* quitTo;
    quitTo = &platform;
    scriptedInputProc = [](UInt32) {
      if (TerminationSignalled()) return;
      std::raise(SIGTERM);
      quitTo->Post(PlatformEvent::Quit);
    };
    ResetSpeedManager();
    FakeTime::AdvanceMicros(UInt64(kStepMicroseconds));
    int passes = 0;
    while (!applQUIT && !TerminationSignalled()) passes += MainPass() > 0;
    scriptedInputProc = nullptr;
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(applQUIT, 1) << "the pass took the quit request";
  }
  // Player 1 in a game of wave 3, 300 points, the ship just lost: the
  // countdown to the game's end runs.
  void LoseTheLastShip() {
    gamePLAY = 1;
    SetupGame();
    waveNUM = 3;
    waveREADY = 1;
    JoinPlayer(0);
    playerSCORE[0] = 300;
    KillPlayer(0);
    ASSERT_NE(deathDELAY, 0);
  }
  // The table as the file holds it: the first row's name, score and level.
  struct Row {
    std::string name;
    SInt32 score = 0, level = 0;
  };
  Row FirstRowOnFile() {
    mainSCORES.document.DeleteChildren();
    LoadScores();
    Row row;
    PlistTag* scores = mainSCORES.document.FindArray("Scores", 0);
    PlistTag* first = scores ? scores->GetChild(0) : nullptr;
    if (!first) {
      ADD_FAILURE() << "no row on file";
      return row;
    }
    first->GetString("Name", &row.name, 0);
    first->GetLong("Score", &row.score, 0);
    first->GetLong("Level", &row.level, 0);
    return row;
  }

  ScopedHome home;
  FakeTime time;
  FakeEventPlatform platform;
  HeadlessScreens screens;
  ControlTestRecorders rec;  // sounds without an output device
  RecordingDialogs dialogs;
};

enum class Ending {
  kCtrlQ,
  kCloseButton,
  kCloseInTheBackground,
  kSigterm,
  kSigint,
  kSighup,
  kSigtermInsideAPass,
  kDisplayGone
};

// Each way of ending in the countdown after the last ship: nothing asked,
// the row saved under the offered name with the game's score and wave. A
// second player who joined in the countdown is in a game in progress: the
// question is asked, and nothing ends.
TEST_F(QuitPathsTest, InTheCountdownAfterTheLastShipEveryEndingKeepsTheScore) {
  struct Case {
    const char* name;
    Ending ending;
    bool secondJoins;
    bool asks;  // else the program ends with the row saved
  };
  const Case cases[] = {
      {"Ctrl+Q", Ending::kCtrlQ, false, false},
      {"the close button", Ending::kCloseButton, false, false},
      {"the window manager's close, the window in the background", Ending::kCloseInTheBackground, false, false},
      {"SIGTERM", Ending::kSigterm, false, false},
      {"SIGINT", Ending::kSigint, false, false},
      {"SIGHUP", Ending::kSighup, false, false},
      {"SIGTERM landing inside a pass", Ending::kSigtermInsideAPass, false, false},
      {"the display gone", Ending::kDisplayGone, false, false},
      {"Ctrl+Q, a second player joined", Ending::kCtrlQ, true, true},
      {"the close button, a second player joined", Ending::kCloseButton, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScores();
    LoadScores();
    LoseTheLastShip();
    if (HasFatalFailure()) return;
    if (c.secondJoins) JoinPlayer(1);
    bool displayGone = false;
    switch (c.ending) {
      case Ending::kCtrlQ:
        CtrlQ();
        TakeAnEvent();
        break;
      case Ending::kCloseButton:
        platform.Post(PlatformEvent::CloseBox);
        TakeAnEvent();
        break;
      case Ending::kCloseInTheBackground:
        platform.front = false;
        platform.Post(PlatformEvent::Suspend);
        TakeAnEvent();
        platform.Post(PlatformEvent::CloseBox);
        TakeAnEvent();
        break;
      case Ending::kSigterm: std::raise(SIGTERM); break;
      case Ending::kSigint: std::raise(SIGINT); break;
      case Ending::kSighup: std::raise(SIGHUP); break;
      case Ending::kSigtermInsideAPass: SignalInsideAPass(); break;
      case Ending::kDisplayGone: displayGone = true; break;
    }
    EXPECT_EQ(confirmSCREEN.IsOpen(), c.asks);
    if (c.asks) {
      EXPECT_EQ(applQUIT, 0);
      EXPECT_FALSE(GameDecided());
      EXPECT_FALSE(gScoresState.resultsToPlace) << "a game in progress hands on no result";
    } else {
      // The loop ends on the request or the signal; a lost display ends the
      // program from the platform's handler, which saves as the end does.
      EXPECT_TRUE(applQUIT || TerminationSignalled() || displayGone);
      SaveWhatThePlayerMade(displayGone);
      EXPECT_TRUE(dialogs.Reports().empty());
      const Row row = FirstRowOnFile();
      EXPECT_EQ(row.name, "Ann");
      EXPECT_EQ(row.score, 300);
      EXPECT_EQ(row.level, 3);
    }
    if (confirmSCREEN.IsOpen()) confirmSCREEN.Close();
    if (pauseSCREEN.IsOpen()) pauseSCREEN.Close();
    platform.front = true;
    platform.Post(PlatformEvent::Resume);
    TakeAnEvent();
    ClearTerminationSignal();
    ResetGameObjects();
    mainSCORES.ClearUpdates();
    applQUIT = 0;
    dialogs.Clear();
  }
  ResetMainPrefsState();
}

// Ctrl+Q pressed as a screen opens (the menu at the end of a game's fade, a
// panel, a question), before the loop took it: the screen's flush of what
// was typed for the screen before keeps it, and the next pass quits.
TEST_F(QuitPathsTest, CtrlQPressedAsAScreenOpensQuits) {
  struct Case {
    const char* name;
    void (*open)();
    ScreenGL* screen;
  };
  const Case cases[] = {
      {"the name panel", [] { enterNameSCREEN[0].Open(0, "Ann"); }, &enterNameSCREEN[0]},
      {"the clear-scores question", [] { confirmSCREEN.Open(kClearScoresQuestion, kConfirmClearScores); },
       &confirmSCREEN},
      {"the About box", [] { aboutSCREEN.Open(); }, &aboutSCREEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applQUIT = 0;
    CtrlQ();
    c.open();
    ASSERT_TRUE(c.screen->IsOpen());
    MainPass();
    EXPECT_EQ(applQUIT, 1);
    EXPECT_EQ(PendingPlatformEvents(), 0);
    if (c.screen == &enterNameSCREEN[0]) {
      EXPECT_EQ(enterNameSCREEN[0].nameField.text, "Ann") << "the command key types nothing";
    }
    c.screen->Close();
  }
}

// Only the commands that act on the program or its window outlive a flush
// (quit, the window's sizes, full screen, each with its release): an edit
// command, a key typed with Ctrl that no menu item answers, and every plain
// key, are input for the screen before.
TEST_F(QuitPathsTest, AFlushKeepsOnlyCommandKeysAndTheirRelease) {
  const auto ctrl = [&](PlatformEvent::Kind kind, UInt8 code, char c) {
    platform.SetKey(keycode::kCommand, true);
    platform.PostKey(kind, code, c);
    platform.SetKey(keycode::kCommand, false);
  };
  ctrl(PlatformEvent::KeyDown, keycode::kA, 'a');  // Ctrl+A: no item
  ctrl(PlatformEvent::KeyUp, keycode::kA, 'a');
  ctrl(PlatformEvent::KeyDown, keycode::kV, 'v');  // Ctrl+V: Paste
  ctrl(PlatformEvent::KeyDown, keycode::kQ, 'q');  // Ctrl+Q: Quit
  ctrl(PlatformEvent::KeyUp, keycode::kV, 'v');
  platform.PostKey(PlatformEvent::KeyDown, keycode::kReturn, keychar::kReturn);
  platform.PostKey(PlatformEvent::KeyUp, keycode::kQ, 'q');
  platform.PostKey(PlatformEvent::KeyUp, keycode::kReturn, keychar::kReturn);
  platform.PostMouse(PlatformEvent::MouseDown, Point{150, 250});
  ctrl(PlatformEvent::KeyDown, keycode::k2, '2');  // Ctrl+2: the large window
  ctrl(PlatformEvent::KeyDown, keycode::kX, 'x');  // Ctrl+X: Cut
  ctrl(PlatformEvent::KeyDown, keycode::kF, 'f');  // Ctrl+F: full screen
  ctrl(PlatformEvent::KeyUp, keycode::k2, '2');
  ctrl(PlatformEvent::KeyUp, keycode::kX, 'x');
  FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
  std::vector<std::pair<PlatformEvent::Kind, UInt8>> left;
  PlatformEvent e;
  while (NextPlatformEvent(&e)) left.emplace_back(e.kind, e.keyCode);
  const std::vector<std::pair<PlatformEvent::Kind, UInt8>> kept = {{PlatformEvent::KeyDown, keycode::kQ},
                                                                   {PlatformEvent::KeyUp, keycode::kQ},
                                                                   {PlatformEvent::KeyDown, keycode::k2},
                                                                   {PlatformEvent::KeyDown, keycode::kF},
                                                                   {PlatformEvent::KeyUp, keycode::k2}};
  EXPECT_EQ(left, kept);
}

// The edit commands typed ahead as the name panel opens (for the screen
// before) are flushed with their releases: nothing of them is queued, the
// field holds the offered name as it was, selected, and the clipboard is
// neither read nor written. Ctrl+Q typed after one of them still quits.
TEST_F(QuitPathsTest, EditKeysPressedAsAScreenOpensDoNotActOnIt) {
  FakeClipboard clipboard;
  struct Case {
    const char* name;
    UInt8 code;
    char c;
    bool thenCtrlQ;
  };
  const Case cases[] = {
      {"Ctrl+V", keycode::kV, 'v', false},
      {"Ctrl+X", keycode::kX, 'x', false},
      {"Ctrl+C", keycode::kC, 'c', false},
      {"Ctrl+A", keycode::kA, 'a', false},
      {"Ctrl+V, then Ctrl+Q", keycode::kV, 'v', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applQUIT = 0;
    clipboard.text = "Pasted";
    clipboard.reads = clipboard.writes = 0;
    platform.SetKey(keycode::kCommand, true);
    platform.PostKey(PlatformEvent::KeyDown, c.code, c.c);
    platform.PostKey(PlatformEvent::KeyUp, c.code, c.c);
    platform.SetKey(keycode::kCommand, false);
    if (c.thenCtrlQ) CtrlQ();
    InputScreen& panel = enterNameSCREEN[0];
    panel.Open(0, "Ann");
    EXPECT_EQ(PendingPlatformEvents(), c.thenCtrlQ ? 1 : 0);
    // Steps of the loop, each taking an event, until a quit ends the pass.
    for (int steps = 0; steps < 3 && !applQUIT;) steps += MainPass();
    EXPECT_EQ(applQUIT, c.thenCtrlQ ? 1 : 0);
    EXPECT_EQ(PendingPlatformEvents(), 0);
    EXPECT_EQ(panel.nameField.text, "Ann");
    EXPECT_TRUE(panel.nameField.allSelected);
    EXPECT_EQ(clipboard.reads, 0);
    EXPECT_EQ(clipboard.writes, 0);
    panel.Close();
    for (PlatformEvent e; NextPlatformEvent(&e);) {
    }
  }
}

// A display that goes away at the `goneAt`-th thing the program asks of it
// once the loop has put the event it took into the record (an X call that
// meets a dead connection): the program saves there as the handler of a
// lost display does, and goes no further (DisplayGoesAway is thrown).
struct DisplayGoesAway {};
class DisplayThatGoes : public FakeEventPlatform {
 public:
  int goneAt = -1;
  UInt32 takenBefore = 0;
  int asked = 0;
  void Pump() override { Ask(); }
  void GetKeys(UInt8 map[16]) override {
    Ask();
    FakeEventPlatform::GetKeys(map);
  }
  bool Button() override {
    Ask();
    return FakeEventPlatform::Button();
  }
  Point GlobalMouse() override {
    Ask();
    return FakeEventPlatform::GlobalMouse();
  }
  bool WindowContent(Rect* global) override {
    Ask();
    return FakeEventPlatform::WindowContent(global);
  }
  bool WindowMinimised() override {
    Ask();
    return FakeEventPlatform::WindowMinimised();
  }
  bool IsFront() override {
    Ask();
    return FakeEventPlatform::IsFront();
  }
  void ShowCursor(bool shown) override {
    Ask();
    FakeEventPlatform::ShowCursor(shown);
  }
  void ArrowCursor() override {
    Ask();
    FakeEventPlatform::ArrowCursor();
  }
  void HandCursor() override {
    Ask();
    FakeEventPlatform::HandCursor();
  }
  void WarpMouse(Point global) override {
    Ask();
    FakeEventPlatform::WarpMouse(global);
  }
  void SetRelativeMouse(bool on) override {
    Ask();
    FakeEventPlatform::SetRelativeMouse(on);
  }
  Rect MainScreen() override {
    Ask();
    return FakeEventPlatform::MainScreen();
  }

 private:
  void Ask() {
    if (goneAt < 0 || EventsTaken() == takenBefore || asked++ < goneAt) return;
    goneAt = -1;
    SaveWhatThePlayerMade(true);
    throw DisplayGoesAway{};
  }
};

// "vera" typed at the name panel, and the display goes in the step that
// takes the "a", wherever in that step the program first asks something of
// it: before the panel has read the key, or after. The row is saved under
// "vera" each time, with the key neither lost nor typed twice.
TEST_F(QuitPathsTest, AKeyTakenAsTheDisplayGoesIsInTheName) {
  DisplayThatGoes display;
  const auto type = [&](UInt8 code, char c) {
    display.PostKey(PlatformEvent::KeyDown, code, c);
    display.PostKey(PlatformEvent::KeyUp, code, c);
  };
  bool goneInTheStep = true;
  for (int at = 0; goneInTheStep; ++at) {
    SCOPED_TRACE("gone at the display's request " + std::to_string(at) + " after the key was taken");
    InputScreen& panel = OpenANamePanelFor9000();
    const std::pair<UInt8, char> ver[] = {{keycode::kV, 'v'}, {keycode::kE, 'e'}, {keycode::kR, 'r'}};
    for (const auto& [code, c] : ver) {
      type(code, c);
      MainStep();
      MainStep();
    }
    ASSERT_EQ(panel.nameField.text, "ver");
    type(keycode::kA, 'a');
    display.takenBefore = EventsTaken();
    display.asked = 0;
    display.goneAt = at;
    try {
      MainStep();
      goneInTheStep = false;
      MainStep();
      ADD_FAILURE() << "the display did not go";
    } catch (const DisplayGoesAway&) {
    }
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_EQ(FirstRowOnFile().name, "vera");
    for (PlatformEvent e; NextPlatformEvent(&e);) {
    }
    mainSCORES.ClearUpdates();
    theEVENT = EventRecord{};
  }
  ResetMainPrefsState();
}

// A platform on which another program destroys the game window: the SDL
// platform hears of it as it pumps (EndOnXTrouble) and ends the program as
// the display's end does (DisplayLost), saying why.
class GameWindowDestroyedElsewhere : public FakeEventPlatform {
 public:
  bool destroyed = false;
  void Pump() override {
    if (destroyed) DisplayLost("the game window was destroyed by another program");
    FakeEventPlatform::Pump();
  }
};

// "vera" typed at the name panel, then the game window destroyed: the
// program's next pump ends it with status 1, through the handler the start
// installs, with the row saved under "vera". The end is that of the process
// (a death test, forked: the file it saved is read afterwards).
TEST_F(QuitPathsTest, TheGameWindowDestroyedEndsWithStatus1AndTheRowSavedUnderTheTypedName) {
  GameWindowDestroyedElsewhere display;
  InputScreen& panel = OpenANamePanelFor9000();
  const std::pair<UInt8, char> vera[] = {
      {keycode::kV, 'v'}, {keycode::kE, 'e'}, {keycode::kR, 'r'}, {keycode::kA, 'a'}};
  for (const auto& [code, c] : vera) {
    display.PostKey(PlatformEvent::KeyDown, code, c);
    display.PostKey(PlatformEvent::KeyUp, code, c);
    MainStep();
    MainStep();
  }
  ASSERT_EQ(panel.nameField.text, "vera");
  SaveWhenTheDisplayIsLost();
  display.destroyed = true;
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(MainStep(), ::testing::ExitedWithCode(1),
              "halvane: the game window was destroyed by another program; ending now");
  GTEST_FLAG_SET(death_test_style, style);
  display.destroyed = false;
  SetDisplayLostHandler(nullptr);
  EXPECT_EQ(FirstRowOnFile().name, "vera");
  panel.Close();
  for (PlatformEvent e; NextPlatformEvent(&e);) {
  }
  mainSCORES.ClearUpdates();
  ResetMainPrefsState();
}

}  // namespace
