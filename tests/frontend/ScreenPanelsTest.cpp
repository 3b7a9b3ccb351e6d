#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ControlTestSupport.h"
#include "foundation/Paths.h"
#include "frontend/ApplicationHooks.h"
#include "frontend/KeyNames.h"
#include "frontend/MainProgram.h"
#include "frontend/Preferences.h"
#include "frontend/Resources.h"
#include "frontend/Scores.h"
#include "frontend/screens/AboutScreen.h"
#include "frontend/screens/HelpScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "game/Game.h"
#include "game/GameObjects.h"
#include "graphics/GameWindow.h"
#include "graphics/PNGFile.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformLaunch.h"
#include "platform/PlatformSystem.h"
#include "platform/SafeSave.h"
#include "shell/AppleEvents.h"
#include "shell/Events.h"
#include "shell/KeyState.h"
#include "shell/MainPrefs.h"
#include "support/FakeEventPlatform.h"
#include "support/LetterKeys.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"
#include "support/TestSeed.h"
#include "support/frontend/HeadlessScreens.h"

namespace {

int renderScoresCalls = 0;
void CountRenderScores() { ++renderScoresCalls; }

std::string openedURL;
int openedCount = 0;
OSErr RecordLaunch(const std::vector<std::string>& argv) {
  openedURL = argv.empty() ? "" : argv.back();
  ++openedCount;
  return 0;
}

struct HeldKey;

// The screens without a display: pictures have no files to load (size 0),
// the tests place the buttons where they click them, and every pass reads
// the event the test sets.
class ScreenPanelsTest : public ::testing::Test {
 protected:
  ScreenPanelsTest() {
    renderScoresProc = CountRenderScores;
    renderScoresCalls = 0;
    previousLaunch = SetLaunchProc(RecordLaunch);
    openedURL.clear();
    openedCount = 0;
    gameFREEZE = 0;
    gameOVER = 0;
    applQUIT = 0;
    animateDELAY = 1.0f;
  }
  ~ScreenPanelsTest() override {
    ResetFrontEndState();
    SetLaunchProc(previousLaunch);
    ResetGameObjects();
    applQUIT = 0;
  }
  // One key typed (character c of key code), with these modifiers, then a
  // pass of the screen.
  void Key(ScreenGL& s, UInt8 code, char c, UInt16 modifiers = 0) {
    theEVENT = EventRecord{};
    theEVENT.what = keyDown;
    theEVENT.message = SInt32(code) << 8 | UInt8(c);
    theEVENT.modifiers = modifiers;
    s.Process();
    theEVENT = EventRecord{};
  }
  void Idle(ScreenGL& s) {
    theEVENT = EventRecord{};
    s.Process();
  }
  // A pass that takes the key's release.
  void LetGo(ScreenGL& s, UInt8 code) {
    theEVENT = EventRecord{};
    theEVENT.what = keyUp;
    theEVENT.message = SInt32(code) << 8;
    s.Process();
    theEVENT = EventRecord{};
  }
  // A click and release in the middle of the rectangle, one pass each.
  void Click(ScreenGL& s, const Rect& r) {
    // The fake window's content starts 200 right and 100 down on the screen.
    Point at{SInt16(100 + (r.top + r.bottom) / 2), SInt16(200 + (r.left + r.right) / 2)};
    platform.mouse = at;
    platform.button = true;
    platform.PostMouse(PlatformEvent::MouseDown, at);
    GetEvent(0xFFFF, nullptr);
    s.Process();
    platform.button = false;
    theEVENT = EventRecord{};
    s.Process();
  }
  static void Place(MSButton& b, SInt16 left, SInt16 top) {
    SetRect2(&b.bounds, left, top, 60, 30);
    b.hitRect = b.bounds;
  }
  // Opened, with the buttons given a size (their pictures are not loaded).
  void OpenConfirm(const char* text, ConfirmTag tag) {
    confirmSCREEN.Open(text, tag);
    Place(confirmSCREEN.buttons[ConfirmScreen::kConfirm], 300, 200);
    Place(confirmSCREEN.buttons[ConfirmScreen::kCancel], 100, 200);
  }
  // Opened, and (unless `atOnce`) past its first moment, as a player who
  // reads the panel before typing.
  void OpenInput(int player, const char* name, bool atOnce = false) {
    enterNameSCREEN[player].Open(char(player), name);
    Place(enterNameSCREEN[player].okButton, 400, SInt16(150 + 96 * player));
    if (!atOnce) enterNameSCREEN[player].settleSteps = 0;
  }
  // A key of a table of typing: its code and the character it types.
  struct TableKey {
    UInt8 code;
    char c;
  };
  // Player `player`'s panel opened over a game that put the player in the
  // table, offering `offered`, and the keys typed: the field then shows
  // `shown`, and stands selected whole or not.
  void ExpectTyped(int player, const char* offered, const std::vector<TableKey>& keys, const char* shown,
                   bool selected) {
    Qualify(7000, player == 1 ? 6000 : 0);
    InputScreen& s = enterNameSCREEN[player];
    OpenInput(player, offered);
    for (const TableKey& k : keys) Key(s, k.code, k.c);
    EXPECT_EQ(s.nameField.text, shown);
    EXPECT_EQ(s.nameField.allSelected, selected);
    s.Close();
    mainSCORES.ClearUpdates();
  }
  // A key pressed (down) or let go, the event taken: in the display's key
  // map and in the counts of the keys taken.
  void Hold(UInt8 code, bool down) {
    platform.SetKey(code, down);
    UpdateKeyState(code, down ? 1 : 0);
  }
  // No key down, in the key map or the counts.
  void LetGoOfEveryKey() {
    std::fill(std::begin(platform.keys), std::end(platform.keys), UInt8(0));
    FlushKeyState();
  }
  std::string NameAt(int row) {
    std::string s;
    mainSCORES.document.FindArray("Scores", 0)->GetChild(UInt16(row))->GetString("Name", &s, 0);
    return s;
  }
  // A game just ended after these key events were taken in play, over a
  // fresh table: player one's panel opens, and player two's after it where
  // both play. countsAfterPlay, where given, is the key counts as play ended.
  // Where a wave starts after them, it forgets the counts of the keys.
  void OpenPanelsAfterPlay(bool twoPlayers, const std::vector<HeldKey>& play, KeyCounts* countsAfterPlay = nullptr,
                           bool waveStarts = false);
  // A game just ended with these scores entering the table.
  void Qualify(SInt32 score0, SInt32 score1) {
    playerSCORE[0] = score0;
    playerSCORE[1] = score1;
    mainSCORES.checkEntry[0].NewLong("Score", score0);
    mainSCORES.checkEntry[0].NewChar("Level", 3);
    mainSCORES.checkEntry[1].NewLong("Score", score1);
    mainSCORES.checkEntry[1].NewChar("Level", 3);
    mainSCORES.Check("Score");
  }

  ScopedHome home;
  FakeEventPlatform platform;
  ControlTestRecorders rec;
  HeadlessScreens screens;
  LaunchProc previousLaunch;
};

// ------------------------------------------------------------ confirmation

// What a test or a run leaves open in the front end is closed by its reset.
TEST_F(ScreenPanelsTest, TheFrontEndResetClosesTheScreensAndForgetsTheSelection) {
  OpenInput(0, "Ann");
  OpenConfirm(kQuitQuestion, kConfirmQuit);
  ASSERT_TRUE(enterNameSCREEN[0].IsOpen() && confirmSCREEN.IsOpen());
  selectedCONTROL = &enterNameSCREEN[0].nameField;
  ResetFrontEndState();
  EXPECT_FALSE(enterNameSCREEN[0].IsOpen());
  EXPECT_FALSE(confirmSCREEN.IsOpen());
  EXPECT_EQ(selectedCONTROL, nullptr);
  EXPECT_EQ(renderScoresProc, nullptr);
  EXPECT_EQ(AnyScreenOpen(), 0);
}

TEST_F(ScreenPanelsTest, PanelsStandCentredAtAThirdOfTheHeight) {
  ImageGL panel;
  FakeImage(&panel, 768, 192, false);
  Rect r = PanelBounds(panel);
  // 768 / 1.6 = 480 wide, 192 / 1.6 = 120 high, middle at 0.35 x 480 = 168.
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.right, 560);
  EXPECT_EQ(r.top, 108);
  EXPECT_EQ(r.bottom, 228);
}

TEST_F(ScreenPanelsTest, QuitQuestionAnswers) {
  struct Case {
    const char* name;
    UInt8 code;
    char c;
    UInt16 modifiers;
    bool closes;
    UInt8 quits;
  };
  const Case cases[] = {
      {"Return confirms", keycode::kReturn, keychar::kReturn, 0, true, 1},
      {"keypad Enter confirms", 76, 3, 0, true, 1},
      {"Escape cancels", keycode::kEscape, keychar::kEscape, 0, true, 0},
      {"Command-Return is no answer", keycode::kReturn, keychar::kReturn, cmdKey, false, 0},
      {"another key is no answer", 0, 'a', 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applQUIT = gameOVER = 0;
    gameFREEZE = 1;                                         // the caller froze the game before asking
    mainINPUT[kInputEscape] = mainINPUT[kInputReturn] = 1;  // the answering key as the keyboard saw it
    OpenConfirm(kQuitQuestion, kConfirmQuit);
    Key(confirmSCREEN, c.code, c.c, c.modifiers);  // the key presses a button
    Idle(confirmSCREEN);                           // which acts when it comes up
    EXPECT_EQ(!confirmSCREEN.IsOpen(), c.closes);
    EXPECT_EQ(applQUIT, c.quits);
    EXPECT_EQ(gameOVER, c.quits);
    EXPECT_EQ(gameFREEZE, c.closes ? 0 : 1);
    if (c.closes) {
      EXPECT_EQ(mainINPUT[kInputEscape] | mainINPUT[kInputReturn], 0) << "a stale pause request";
    }
    if (confirmSCREEN.IsOpen()) confirmSCREEN.Close();
    ResetControlPress();
  }
}

// Once the game is over (its last ship lost, or abandoned) and fading out,
// a quit asks nothing about a game in progress: the program ends, and the
// game's results are handed on for the end to place.
TEST_F(ScreenPanelsTest, AQuitOnceTheGameIsOverAsksNothingAndKeepsTheResults) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "the close box" : "a quit command");
    gamePLAY = 1;
    gameOVER = 1;
    playerJOINED[0] = 1;
    playerSCORE[0] = 3500;
    if (closeBox)
      closeBoxEVENT = 1;
    else
      quitEVENT = true;
    CustomEvents();
    closeBoxEVENT = 0;
    EXPECT_FALSE(confirmSCREEN.IsOpen());
    EXPECT_EQ(applQUIT, 1);
    EXPECT_TRUE(gScoresState.resultsToPlace);
    SInt32 handedOn = 0;
    mainSCORES.checkEntry[0].GetLong("Score", &handedOn, 0);
    EXPECT_EQ(handedOn, 3500);
    ResetGameObjects();
    applQUIT = 0;
    mainSCORES.ClearUpdates();
  }
}

TEST_F(ScreenPanelsTest, ConfirmPicturesFollowTheTag) {
  OpenConfirm(kClearScoresQuestion, kConfirmClearScores);
  EXPECT_EQ(confirmSCREEN.tag, kConfirmClearScores);
  confirmSCREEN.Close();
  OpenConfirm(kQuitQuestion, kConfirmQuit);
  EXPECT_EQ(confirmSCREEN.tag, kConfirmQuit);
  EXPECT_TRUE(confirmSCREEN.IsFront());
}

TEST_F(ScreenPanelsTest, CancelledQuitNeverUnfreezesBelowZero) {
  gameFREEZE = 0;
  OpenConfirm(kQuitQuestion, kConfirmQuit);
  Key(confirmSCREEN, keycode::kEscape, keychar::kEscape);
  Idle(confirmSCREEN);
  EXPECT_FALSE(confirmSCREEN.IsOpen());
  EXPECT_EQ(gameFREEZE, 0);
}

TEST_F(ScreenPanelsTest, ClearingTheScoresRewritesTheTableAndRedrawsIt) {
  Qualify(5000, 0);
  SetNewScoreName(0, "Ann");
  ASSERT_EQ(NameAt(0), "Ann");
  OpenConfirm(kClearScoresQuestion, kConfirmClearScores);
  Click(confirmSCREEN, confirmSCREEN.buttons[ConfirmScreen::kConfirm].bounds);
  EXPECT_FALSE(confirmSCREEN.IsOpen());
  EXPECT_NE(NameAt(0), "Ann");
  EXPECT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
  EXPECT_EQ(renderScoresCalls, 1);
}

// A clear that cannot be written is told as a failed save is, and the table
// shows what the file still holds.
TEST_F(ScreenPanelsTest, AClearThatCannotBeSavedIsToldAndTheTableShowsTheFile) {
  Qualify(5000, 0);
  SetNewScoreName(0, "Ann");
  ASSERT_EQ(NameAt(0), "Ann");
  RecordingDialogs dialogs;
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  OpenConfirm(kClearScoresQuestion, kConfirmClearScores);
  Click(confirmSCREEN, confirmSCREEN.buttons[ConfirmScreen::kConfirm].bounds);
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  EXPECT_FALSE(confirmSCREEN.IsOpen());
  ASSERT_EQ(dialogs.Reports().size(), 1u);
  EXPECT_EQ(dialogs.Reports()[0].message, "Failed to save the scores file.");
  EXPECT_FALSE(dialogs.Reports()[0].fatal);
  EXPECT_EQ(NameAt(0), "Ann");
  EXPECT_EQ(renderScoresCalls, 1);
}

TEST_F(ScreenPanelsTest, CancellingTheClearKeepsTheScores) {
  Qualify(5000, 0);
  SetNewScoreName(0, "Ann");
  OpenConfirm(kClearScoresQuestion, kConfirmClearScores);
  Click(confirmSCREEN, confirmSCREEN.buttons[ConfirmScreen::kCancel].bounds);
  EXPECT_FALSE(confirmSCREEN.IsOpen());
  LoadScores();
  EXPECT_EQ(NameAt(0), "Ann");
  EXPECT_EQ(renderScoresCalls, 0);
}

// -------------------------------------------------------------- name entry

TEST_F(ScreenPanelsTest, OkIsEnabledExactlyWhileThereIsAName) {
  Qualify(5000, 0);
  InputScreen& s = enterNameSCREEN[0];
  OpenInput(0, "");
  EXPECT_EQ(s.okButton.enabled, 0);
  Key(s, keycode::kReturn, keychar::kReturn);  // no name: Return does nothing
  Idle(s);
  EXPECT_TRUE(s.IsOpen());
  Key(s, 0, 'A');
  EXPECT_EQ(s.nameField.text, "A");
  EXPECT_EQ(s.okButton.enabled, 1);
  Key(s, keycode::kDelete, keychar::kBackspace);
  EXPECT_EQ(s.nameField.text, "");
  EXPECT_EQ(s.okButton.enabled, 0);
}

TEST_F(ScreenPanelsTest, ReturnStoresTheNameInTheNewRow) {
  Qualify(7000, 0);
  InputScreen& s = enterNameSCREEN[0];
  OpenInput(0, "Bo");
  EXPECT_EQ(s.nameField.text, "Bo");
  EXPECT_EQ(s.okButton.enabled, 1);
  Key(s, keycode::kRightArrow, keychar::kRightArrow);  // keeps the offered name, the caret after it
  Key(s, 0, 'b');
  Key(s, keycode::kReturn, keychar::kReturn, cmdKey);  // Command-Return is not Return
  Idle(s);
  EXPECT_TRUE(s.IsOpen());
  Key(s, keycode::kReturn, keychar::kReturn);
  Idle(s);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(NameAt(0), "Bob");
  EXPECT_EQ(PREFS.lastPlayer[0], "Bob");
  EXPECT_EQ(renderScoresCalls, 2);  // after the name, and once more as the last panel
}

// The last game's name is offered selected: typing replaces it, a delete
// key erases it, an arrow keeps it for editing, Return takes it as it is.
TEST_F(ScreenPanelsTest, TheOfferedNameIsSelectedAndTypingReplacesIt) {
  struct Key_ {
    UInt8 code;
    char c;
  };
  struct Case {
    const char* name;
    std::vector<Key_> keys;
    const char* stored;
  };
  const char* offered = "Maximilian Longname Testpilot";
  const Case cases[] = {
      {"typed", {{0, 'A'}, {0, 'b'}, {0, 'b'}, {0, 'y'}}, "Abby"},
      {"erased then typed", {{keycode::kDelete, keychar::kBackspace}, {0, 'Z'}}, "Z"},
      {"kept", {}, offered},
      {"added to its end", {{keycode::kRightArrow, keychar::kRightArrow}, {0, '2'}}, "Maximilian Longname Testpilot2"},
      {"added to its start", {{keycode::kLeftArrow, keychar::kLeftArrow}, {0, '1'}}, "1Maximilian Longname Testpilot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qualify(7000, 0);
    InputScreen& s = enterNameSCREEN[0];
    OpenInput(0, offered);
    EXPECT_TRUE(s.nameField.allSelected);
    for (const Key_& k : c.keys) Key(s, k.code, k.c);
    Key(s, keycode::kReturn, keychar::kReturn);
    Idle(s);
    ASSERT_FALSE(s.IsOpen());
    EXPECT_EQ(NameAt(0), c.stored);
    ClearScores();
    LoadScores();
  }
}

// A player still at the controls as the game ends: fire held down (its
// repeats), and game keys pressed as the panel opens or onto the untouched
// name, type nothing, and the offered name stays selected; a key that is no
// game key types at once, and the game keys type once the name is touched.
TEST_F(ScreenPanelsTest, GameKeysAtTheEndOfAGameDoNotTypeIntoTheName) {
  const UInt8 kZCode = 6;
  struct Press {
    UInt8 code;
    char c;
    UInt16 what;
  };
  struct Case {
    const char* name;
    bool fireHeld;
    int waitSteps;
    std::vector<Press> presses;
    std::string shown;
    bool stillSelected;
  } cases[] = {
      {"fire held, repeating",
       true,
       0,
       {{keycode::kSpace, ' ', autoKey}, {keycode::kSpace, ' ', autoKey}},
       "Ann",
       true},
      {"fire held past the first moment", true, 200, {{keycode::kSpace, ' ', autoKey}}, "Ann", true},
      {"fire tapped at once",
       false,
       0,
       {{keycode::kSpace, ' ', keyDown}, {keycode::kSpace, ' ', keyDown}},
       "Ann",
       true},
      {"player 2's left at once", false, 10, {{keycode::kKeypad4, '4', keyDown}}, "Ann", true},
      {"player 1's right at once", false, 10, {{keycode::kRightArrow, keychar::kRightArrow, keyDown}}, "Ann", true},
      {"a letter at once", false, 0, {{kZCode, 'z', keyDown}}, "z", false},
      {"player 2's left once settled, the name untouched",
       false,
       200,
       {{keycode::kKeypad4, '4', keyDown}},
       "Ann",
       true},
      {"player 2's left once settled, after a caret move",
       false,
       200,
       {{keycode::kRightArrow, keychar::kRightArrow, keyDown}, {keycode::kKeypad4, '4', keyDown}},
       "Ann4",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qualify(7000, 0);
    InputScreen& s = enterNameSCREEN[0];
    LetGoOfEveryKey();
    if (c.fireHeld) Hold(keycode::kSpace, true);
    OpenInput(0, "Ann", true);
    for (int i = 0; i < c.waitSteps; ++i) Idle(s);
    for (const Press& p : c.presses) {
      theEVENT = EventRecord{};
      theEVENT.what = p.what;
      theEVENT.message = SInt32(p.code) << 8 | UInt8(p.c);
      s.Process();
      theEVENT = EventRecord{};
    }
    EXPECT_EQ(s.nameField.text, c.shown);
    EXPECT_EQ(s.nameField.allSelected, c.stillSelected);
    // Released, the held key types again.
    if (c.fireHeld) {
      Hold(keycode::kSpace, false);
      for (int i = 0; i < 200; ++i) Idle(s);
      Key(s, keycode::kRightArrow, keychar::kRightArrow);
      Key(s, keycode::kSpace, ' ');
      EXPECT_EQ(s.nameField.text, "Ann ") << "a released key types again once pressed";
    }
    s.Close();
    LetGoOfEveryKey();
    mainSCORES.ClearUpdates();
  }
}

// A blank where it would be trimmed anyway, over the selected offered name
// or at the field's start, leaves the name as it is; within or after the
// name it types.
TEST_F(ScreenPanelsTest, ABlankWhereItWouldBeTrimmedLeavesTheName) {
  struct Case {
    const char* name;
    const char* offered;
    std::vector<TableKey> keys;
    const char* shown;
    bool stillSelected;
  };
  const TableKey blank{keycode::kSpace, ' '};
  const TableKey left{keycode::kLeftArrow, keychar::kLeftArrow}, right{keycode::kRightArrow, keychar::kRightArrow};
  const Case cases[] = {
      {"over the offered name", "Ann", {blank, blank, blank}, "Ann", true},
      {"at the start", "Ann", {left, blank, blank}, "Ann", false},
      {"into an empty field", "", {blank}, "", false},
      {"within the name", "Ann", {left, right, blank}, "A nn", false},
      {"after the name", "Ann", {right, blank, {0, 'x'}}, "Ann x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTyped(0, c.offered, c.keys, c.shown, c.stillSelected);
  }
}

// Once the panel has settled, a player's fire key that types (player 2's
// keypad 0, or fire put on a letter) leaves the field while it stands as
// offered, an empty one included; once the player has typed another
// character or moved the caret, every key types.
TEST_F(ScreenPanelsTest, AFireKeyLeavesTheUntouchedOfferedName) {
  struct Case {
    const char* name;
    UInt8 player1Fire;  // player 1's fire key
    const char* offered;
    std::vector<TableKey> keys;
    const char* shown;
    bool stillSelected;
  };
  const TableKey keypad0{keycode::kKeypad0, '0'}, a{keycode::kA, 'a'}, x{keycode::kX, 'x'};
  const TableKey left{keycode::kLeftArrow, keychar::kLeftArrow}, right{keycode::kRightArrow, keychar::kRightArrow};
  const Case cases[] = {
      {"player 2's fire, tapped", keycode::kSpace, "Pilot Two", {keypad0, keypad0, keypad0}, "Pilot Two", true},
      {"player 1's fire on a letter", keycode::kA, "Pilot Two", {a, a}, "Pilot Two", true},
      {"a letter that is no fire key", keycode::kSpace, "Pilot Two", {a}, "a", false},
      {"fire after another character", keycode::kSpace, "Pilot Two", {x, keypad0, keypad0}, "x00", false},
      {"fire after a caret move", keycode::kSpace, "Pilot Two", {right, keypad0}, "Pilot Two0", false},
      {"fire on a letter after a caret move", keycode::kA, "Pilot Two", {left, a}, "aPilot Two", false},
      {"fire into a field with no name offered", keycode::kSpace, "", {keypad0}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultKeys();
    playerKEY[kActionFire] = c.player1Fire;
    ExpectTyped(1, c.offered, c.keys, c.shown, c.stillSelected);
  }
  DefaultKeys();
}

// A key of a table of typing, with its modifiers and its kind of event; or,
// as a null event, passes with no key: `steps` of them, or (0) until the
// panel's first moment is over.
struct Stroke {
  UInt8 code;
  char c;
  UInt16 modifiers = 0;
  UInt16 what = keyDown;
  int steps = 0;
};
// The keys that type the text (letters and blanks), capitals with Shift.
std::vector<Stroke> Typed(const std::string& text) {
  using namespace keycode;
  static const UInt8 kCodes[26] = {kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
                                   kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ};
  std::vector<Stroke> keys;
  for (char c : text) {
    if (c == ' ')
      keys.push_back({kSpace, ' '});
    else if (c >= 'A' && c <= 'Z')
      keys.push_back({kCodes[c - 'A'], c, shiftKey});
    else
      keys.push_back({kCodes[c - 'a'], c});
  }
  return keys;
}
// The parts one after the other; a key pressed n times.
std::vector<Stroke> Keys(std::initializer_list<std::vector<Stroke>> parts) {
  std::vector<Stroke> keys;
  for (const std::vector<Stroke>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}
std::vector<Stroke> Times(int n, const Stroke& key) { return std::vector<Stroke>(size_t(n), key); }
// A key tapped every tenth of a second for the steps.
std::vector<Stroke> TappedFor(int steps, const Stroke& key) {
  std::vector<Stroke> keys;
  for (int step = 0; step < steps; step += 6) keys.insert(keys.end(), {key, Stroke{0, 0, 0, nullEvent, 5}});
  return keys;
}

// The keys one after the other, a key every `every` steps (at least 2): each
// followed by passes with no key.
std::vector<Stroke> Spaced(int every, const std::vector<Stroke>& keys) {
  std::vector<Stroke> spaced;
  for (const Stroke& key : keys) spaced.insert(spaced.end(), {key, Stroke{0, 0, 0, nullEvent, every - 1}});
  return spaced;
}

// A name is saved as it was typed, whatever keys the players fly with. What
// tells play from typing is when and how keys come: held from the game, one
// key tapped or repeated again and again, game letters in the panel's first
// moment with no key after them; distinct letters with a capital typed with
// Shift, or letters followed by a character that is no game key, are a
// person typing, in the first moment too, and then every letter typed is in
// the name. Steps are sixtieths of a second. Player 2's panel
// over the name it offers takes the keys from the moment it takes keys, one
// a pass; `settled` stands where the panel has been up a moment, `letGo`
// where the key held as it opened is let go; Return ends each row.
TEST_F(ScreenPanelsTest, ANameIsSavedAsItWasTyped) {
  using namespace keycode;
  const Stroke settled{0, 0, 0, nullEvent}, letGo{0, 0, 0, keyUp};
  const Stroke keypad0{kKeypad0, '0'}, blank{kSpace, ' '}, left{kLeftArrow, keychar::kLeftArrow};
  const Stroke tapF{kF, 'f'}, capF{kF, 'F', shiftKey}, repeatZ{kZ, 'z', 0, autoKey};
  const Stroke repeatF{kF, 'f', 0, autoKey}, repeatW{kW, 'w', 0, autoKey};
  // The keypad's 1, 2, 4 and 7, and the main block's 1 and 2 (no player's keys).
  const Stroke keypad1{83, '1'}, keypad2{84, '2'}, keypad4{kKeypad4, '4'}, keypad7{89, '7'};
  const Stroke one{18, '1'}, two{19, '2'};
  auto wait = [](int steps) { return Stroke{0, 0, 0, nullEvent, steps}; };
  // Player 2's left, right, up, down and fire.
  using Keys5 = std::vector<UInt8>;
  const Keys5 keypad{kKeypad4, kKeypad6, kKeypad8, kKeypad5, kKeypad0};
  const Keys5 wasd{kA, kD, kW, kS, kKeypad0}, wasdFireF{kA, kD, kW, kS, kF};
  const Keys5 fireF{kKeypad4, kKeypad6, kKeypad8, kKeypad5, kF}, fireA{kKeypad4, kKeypad6, kKeypad8, kKeypad5, kA};
  struct Case {
    const char* name;
    Keys5 player2;
    UInt8 player1Fire;
    UInt8 held;  // held down as the panel opens (0: none)
    const char* offered;
    std::vector<Stroke> keys;
    // The row's name; null where Return finds no name (the field empty).
    const char* stored;
  };
  const Case cases[] = {
      {"W A S D: \"Wade West\"", wasd, kSpace, 0, "Pilot One", Keys({{settled}, Typed("Wade West")}), "Wade West"},
      {"W A S D: \"Ada\", Return", wasd, kSpace, 0, "Pilot One", Keys({{settled}, Typed("Ada")}), "Ada"},
      // The README's examples as it gives them, over "Testpilot" offered.
      {"W A S D: \"Wade West\" at once", wasd, kSpace, 0, "Testpilot", Typed("Wade West"), "Wade West"},
      {"W A S D: \"Wade West\" once settled", wasd, kSpace, 0, "Testpilot", Keys({{settled}, Typed("Wade West")}),
       "Wade West"},
      {"W A S D: \"Sam Ward\" at once", wasd, kSpace, 0, "Testpilot", Typed("Sam Ward"), "Sam Ward"},
      {"W A S D: Shift+D, then Return at once", wasd, kSpace, 0, "Testpilot", Typed("D"), "D"},
      {"W A S D: Shift+W at once, then \"ade\" a moment later", wasd, kSpace, 0, "Testpilot",
       Keys({Typed("W"), {wait(78)}, Typed("ade")}), "Wade"},
      {"fire on F: \"Ffion\" at once", fireF, kSpace, 0, "Testpilot", Typed("Ffion"), "Ffion"},
      {"the defaults: \"4711\" on the keypad at once",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {keypad4, keypad7, keypad1, keypad1},
       "4711"},
      // Fire's blank among waiting letters waits with them: a name's blank
      // once typing shows, play where nothing or Return follows.
      {"W A S D: \"ada smith\" the moment the panel takes keys", wasd, kSpace, 0, "Testpilot", Typed("ada smith"),
       "ada smith"},
      {"W A S D: \"a\", \"d\", space, space at once, then Return", wasd, kSpace, 0, "Testpilot",
       Keys({Typed("ad"), {blank, blank}}), "Testpilot"},
      {"W A S D: \"a\", \"d\", space at once, then \"bob\" 2 s later", wasd, kSpace, 0, "Testpilot",
       Keys({Typed("ad"), {blank, wait(120)}, Typed("bob")}), "bob"},
      // The arrows move the caret: the name is touched, and fire's blank types.
      {"the defaults: Left, Right, space, space once settled",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {settled, left, {kRightArrow, keychar::kRightArrow}, blank, blank},
       "T  estpilot"},
      {"fire on F: \"Ffion Fox\"", fireF, kSpace, 0, "Pilot One", Keys({{settled}, Typed("Ffion Fox")}), "Ffion Fox"},
      {"fire on A: \"Aaron Ames\"", fireA, kSpace, 0, "Pilot One", Keys({{settled}, Typed("Aaron Ames")}),
       "Aaron Ames"},
      {"W A S D, fire on F: \"Ada Fox\"", wasdFireF, kSpace, 0, "Pilot One", Keys({{settled}, Typed("Ada Fox")}),
       "Ada Fox"},
      {"fire off space: a blank over the offered name", keypad, kX, 0, "Pilot One", {settled, blank}, "Pilot One"},
      {"fire off space: a blank over the offered name at once", keypad, kX, 0, "Pilot One", {blank}, "Pilot One"},
      {"fire off space: a blank at the start", keypad, kX, 0, "Pilot One", {settled, left, blank}, "Pilot One"},
      {"keypad 0 tapped 5 times over the offered name", keypad, kSpace, 0, "Pilot One",
       Keys({{settled}, Times(5, keypad0)}), "Pilot One"},
      {"space tapped 5 times over the offered name", keypad, kSpace, 0, "Pilot One", Keys({{settled}, Times(5, blank)}),
       "Pilot One"},
      {"keypad 0 tapped into an empty field", keypad, kSpace, 0, "", {settled, keypad0}, nullptr},
      {"keypad 0 tapped 5 times into an empty field, then \"Zed\"", keypad, kSpace, 0, "",
       Keys({{settled}, Times(5, keypad0), Typed("Zed")}), "Zed"},
      {"fire on F: \"Fred\"", fireF, kSpace, 0, "Pilot One", Keys({{settled}, Typed("Fred")}), "Fred"},
      {"fire on F tapped 5 times, then \"red\"", fireF, kSpace, 0, "Pilot One",
       Keys({{settled}, Times(5, capF), Typed("red")}), "Fred"},
      {"fire on F tapped 5 times, then \"Fred\"", fireF, kSpace, 0, "Pilot One",
       Keys({{settled}, Times(5, tapF), Typed("Fred")}), "Fred"},
      {"fire on F tapped 5 times, then \"red\" (no Shift)", fireF, kSpace, 0, "Pilot One",
       Keys({{settled}, Times(5, tapF), Typed("red")}), "fred"},
      {"fire on F tapped 5 times the moment the panel takes keys, then \"red\"", fireF, kSpace, 0, "Pilot One",
       Keys({Times(5, tapF), Typed("red")}), "fred"},
      {"fire on F tapped through the first moment and after, then \"red\"", fireF, kSpace, 0, "Pilot One",
       Keys({TappedFor(100, capF), Typed("red")}), "Fred"},
      {"fire on F tapped, then Return", fireF, kSpace, 0, "Pilot One", {settled, tapF}, "Pilot One"},
      {"fire on F tapped in the first moment, then a moment later \"Bob\"", fireF, kSpace, 0, "Pilot One",
       Keys({{tapF, settled}, Typed("Bob")}), "Bob"},
      {"fire on F tapped in the first moment, then a moment later \"Ffion\"", fireF, kSpace, 0, "Pilot One",
       Keys({{tapF, settled}, Typed("Ffion")}), "Ffion"},
      {"fire on F tapped 3 times, then \"Fred\", the moment the panel takes keys", fireF, kSpace, 0, "Pilot One",
       Keys({Times(3, tapF), Typed("Fred")}), "Fred"},
      {"fire on A: \"Ab Cd\" typed the moment the panel takes keys", fireA, kSpace, 0, "Pilot One", Typed("Ab Cd"),
       "Ab Cd"},
      {"W A S D pressed in the first moment, then \"Zoe\"", wasd, kSpace, 0, "Pilot One",
       Keys({Typed("wad"), {settled}, Typed("Zoe")}), "Zoe"},
      {"\"Ab Cd\" typed the moment the panel takes keys", keypad, kSpace, 0, "Pilot One", Typed("Ab Cd"), "Ab Cd"},
      {"z held as the panel opens, let go, then \"Zoe\"", keypad, kSpace, kZ, "Pilot One",
       Keys({Times(3, repeatZ), {letGo}, Typed("Zoe")}), "Zoe"},
      {"W A S D, fire on F: \"Sam Ward\" at 120 ms a key from 0.3 s", wasdFireF, kSpace, 0, "Testpilot",
       Keys({{wait(18)}, Spaced(7, Typed("Sam Ward"))}), "Sam Ward"},
      {"W A S D, fire on F: \"sam ward\" the moment the panel takes keys", wasdFireF, kSpace, 0, "Testpilot",
       Typed("sam ward"), "sam ward"},
      {"W A S D, fire on F: \"Wade\" at 150 ms a key from 1 s", wasdFireF, kSpace, 0, "Testpilot",
       Keys({{wait(60)}, Spaced(9, Typed("Wade"))}), "Wade"},
      {"W A S D, fire on F: \"Wade\" the moment the panel takes keys", wasdFireF, kSpace, 0, "Testpilot", Typed("Wade"),
       "Wade"},
      {"W A S D, fire on F: Shift+W at once, then \"ade\" 1.3 s later", wasdFireF, kSpace, 0, "Testpilot",
       Keys({Typed("W"), {wait(78)}, Typed("ade")}), "Wade"},
      {"W A S D, fire on F: fire tapped 5 times at once, then Return", wasdFireF, kSpace, 0, "Testpilot",
       Times(5, tapF), "Testpilot"},
      {"W A S D, fire on F: W A D flown in the first moment, then Return", wasdFireF, kSpace, 0, "Testpilot",
       Spaced(4, Typed("wad")), "Testpilot"},
      {"W A S D, fire on F: W held as the panel opens, let go, then Return", wasdFireF, kSpace, kW, "Testpilot",
       Keys({Times(3, repeatW), {letGo}}), "Testpilot"},
      {"W A S D, fire on F: fire held, repeating past the first moment, then Return", wasdFireF, kSpace, 0, "Testpilot",
       Keys({{tapF}, Spaced(2, Times(60, repeatF))}), "Testpilot"},
      // A game key's character that is no letter waits as a letter does.
      {"the defaults: \"4711\" on the keypad from 2 s",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {wait(120), keypad4, keypad7, keypad1, keypad1},
       "4711"},
      {"the defaults: \"42\" on the keypad from 2 s",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {wait(120), keypad4, keypad2},
       "42"},
      {"the defaults: keypad 4 tapped five times at once", keypad, kSpace, 0, "Testpilot", Times(5, keypad4),
       "Testpilot"},
      {"the defaults: keypad 0 (fire), then \"1\" from 2 s",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {wait(120), keypad0, one},
       "1"},
      // Fire's keypad 0 among waiting characters is play, unlike its blank:
      // they are dropped, and it does what it does alone (nothing).
      {"the defaults: keypad 4, keypad 0 (fire), then \"z\" at once",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {keypad4, keypad0, {kZ, 'z'}},
       "z"},
      {"the defaults: keypad 4, keypad 0 (fire), then \"z\" from 2 s",
       keypad,
       kSpace,
       0,
       "Testpilot",
       {wait(120), keypad4, keypad0, {kZ, 'z'}},
       "z"},
      {"W A S D: \"ad\", keypad 0 (fire), then \"bob\" at once", wasd, kSpace, 0, "Testpilot",
       Keys({Typed("ad"), {keypad0}, Typed("bob")}), "bob"},
      // With no name offered nothing typed is thrown away: Return puts the
      // waiting letters into the field and saves them.
      {"W A S D, fire on F, no name offered: \"ada\", then Return at once", wasdFireF, kSpace, 0, "", Typed("ada"),
       "ada"},
      {"W A S D, fire on F: Shift+D, then Return from 2 s", wasdFireF, kSpace, 0, "Testpilot",
       Keys({{wait(120)}, Typed("D")}), "D"},
      {"W A S D, fire on F: \"f\" (fire), then \"2\" from 2 s",
       wasdFireF,
       kSpace,
       0,
       "Testpilot",
       {wait(120), tapF, two},
       "f2"},
      {"W A S D, fire on F, Shift player 1's fire: Shift+W, \"a\", \"d\" at once, then nothing", wasdFireF, kKeyShift,
       0, "Testpilot", Keys({Typed("Wad"), {wait(120)}}), "Testpilot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultKeys();
    for (int k = 0; k < kPlayerKeyCount; ++k) playerKEY[kPlayerKeyCount + k] = c.player2[size_t(k)];
    playerKEY[kActionFire] = c.player1Fire;
    ClearScores();
    LoadScores();
    Qualify(7000, 6000);
    LetGoOfEveryKey();
    if (c.held) Hold(c.held, true);
    InputScreen& s = enterNameSCREEN[1];
    OpenInput(1, c.offered, true);
    for (const Stroke& k : c.keys) {
      if (k.what == nullEvent) {
        for (int step = 0; step < k.steps; ++step) Idle(s);
        while (k.steps == 0 && s.settleSteps > 0) Idle(s);
      } else if (k.what == keyUp) {
        Hold(c.held, false);
        Idle(s);
      } else {
        theEVENT = EventRecord{};
        theEVENT.what = k.what;
        theEVENT.message = SInt32(k.code) << 8 | UInt8(k.c);
        theEVENT.modifiers = k.modifiers;
        s.Process();
        theEVENT = EventRecord{};
      }
    }
    Key(s, kReturn, keychar::kReturn);
    Idle(s);
    // Each row is told, whichever fails.
    if (c.stored) {
      EXPECT_FALSE(s.IsOpen()) << "the field holds \"" << s.nameField.text << "\"";
      if (!s.IsOpen()) {
        EXPECT_EQ(NameAt(1), c.stored);
      }
    } else {
      EXPECT_TRUE(s.IsOpen());
      EXPECT_EQ(s.nameField.text, "");
    }
    s.Close();
    enterNameSCREEN[0].Close();
    LetGoOfEveryKey();
    mainSCORES.ClearUpdates();
  }
  DefaultKeys();
}

// The typing table as the random test below models it, written from the
// table alone: the field it leaves after each pass of the panel, and
// whether Return saves. Steps are sixtieths of a second: the first moment
// is the first 89 passes, a pause more than 60 steps.
class TypingModel {
 public:
  struct Setup {
    std::vector<UInt8> gameKeys;  // every player's keys
    UInt8 fire1, fire2;
    bool shiftIsPlay;
    std::string offered;
    UInt8 held;  // held as the panel opens (kNoKeyCode: none)
  };
  explicit TypingModel(const Setup& setup)
      : text(setup.offered),
        caret(setup.offered.size()),
        selected(!setup.offered.empty()),
        setup_(setup),
        held_(setup.held) {}

  void LetGo() { held_ = kNoKeyCode; }

  // One pass of the panel with a key (c 0: none).
  void Pass(UInt8 code, char c, bool shift) {
    ++pass_;
    const std::string& offered = setup_.offered;
    if (text != offered || selected != !offered.empty() || caret != offered.size()) touched_ = true;
    if (c == 0 || code == held_) return;
    const bool firstMoment = pass_ < 90;
    const bool gameKey = std::find(setup_.gameKeys.begin(), setup_.gameKeys.end(), code) != setup_.gameKeys.end();
    const bool character = UInt8(c) >= ' ' && UInt8(c) != 127;
    const bool letter = std::isalpha(UInt8(c)) != 0;
    Kind kind = kEditing;
    if (gameKey)
      kind = !character                                                  ? kGameControl
             : (code == setup_.fire1 || code == setup_.fire2) && !letter ? kFire
                                                                         : kGameCharacter;
    else if (character)
      kind = kCharacter;
    else if (c == keychar::kReturn)
      kind = kReturn;
    const bool capital = std::isupper(UInt8(c)) && shift && !setup_.shiftIsPlay;
    const bool nameOffered = offered.find_first_not_of(' ') != std::string::npos;
    if (nameOffered && !waiting_.empty() && waitedFromFirstMoment_ && !waitingCapital_ && pass_ - lastAt_ > 60)
      waiting_.clear();
    if (!waiting_.empty()) {
      // What the key makes of the waiting letters: typing, play, or it waits
      // with them (a game character, a fire key's blank).
      bool typing = touched_ || kind == kCharacter || (kind == kReturn && waitingCapital_);
      if (kind == kGameCharacter && !touched_) {
        if (code == waiting_.back().first || (firstMoment && !waitingCapital_ && !capital)) {
          Wait(code, c, capital, firstMoment);
          return;
        }
        typing = true;
      }
      if (kind == kFire && c == ' ' && !touched_) {
        Wait(code, c, capital, firstMoment);
        return;
      }
      if (typing || !nameOffered) {
        Insert(Collapsed());
        touched_ = true;
      }
      waiting_.clear();
      waitingCapital_ = false;
    }
    bool acts = true;
    if (kind == kFire) acts = touched_;
    if (kind == kGameControl) acts = touched_ || !firstMoment;
    if (kind == kGameCharacter && !touched_) {
      Wait(code, c, capital, firstMoment);
      return;
    }
    if (!acts || (c == ' ' && (selected || caret == 0))) return;
    Apply(c);
  }

  std::string text;
  size_t caret;
  bool selected;
  bool saves = false;  // Return took the name
  // The name Return saves: the text without its surrounding blanks.
  std::string Name() const {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

 private:
  enum Kind { kFire, kGameCharacter, kGameControl, kCharacter, kEditing, kReturn };

  void Wait(UInt8 code, char c, bool capital, bool firstMoment) {
    waiting_.push_back({code, c});
    waitingCapital_ = waitingCapital_ || capital;
    waitedFromFirstMoment_ = firstMoment;
    lastAt_ = pass_;
  }
  // The waiting letters: a key pressed in a row once or twice as pressed,
  // more times only its last press.
  std::string Collapsed() const {
    std::string s;
    for (size_t i = 0; i < waiting_.size();) {
      size_t j = i;
      while (j < waiting_.size() && waiting_[j].first == waiting_[i].first) ++j;
      for (size_t k = j - i > 2 ? j - 1 : i; k < j; ++k) s += waiting_[k].second;
      i = j;
    }
    return s;
  }
  void Insert(const std::string& s) {
    if (selected) {
      text.clear();
      caret = 0;
      selected = false;
    }
    text.insert(caret, s);
    caret += s.size();
  }
  void Apply(char c) {
    switch (UInt8(c)) {
      case keychar::kBackspace:
        if (selected) {
          text.clear();
          caret = 0;
          selected = false;
        } else if (caret > 0) {
          text.erase(--caret, 1);
        }
        break;
      case keychar::kLeftArrow:
        caret = selected ? 0 : caret > 0 ? caret - 1 : 0;
        selected = false;
        break;
      case keychar::kRightArrow:
        caret = selected ? text.size() : std::min(caret + 1, text.size());
        selected = false;
        break;
      case keychar::kReturn: saves = !Name().empty(); break;
      default: Insert(std::string(1, c));
    }
  }

  Setup setup_;
  UInt8 held_;
  int pass_ = 0;
  bool touched_ = false;
  std::vector<std::pair<UInt8, char>> waiting_;
  bool waitingCapital_ = false, waitedFromFirstMoment_ = false;
  int lastAt_ = 0;
};

// Random keys at random times, with the players' keys, the offered name and
// a key held as the panel opens drawn at random, against the model above:
// after every pass the field is what the model says, and Return saves the
// name when it says so. The held key (player 2's left or fire) is down as
// the counts know it, or held since before a wave's start forgot them, or
// pressed as the panel opens with its press still queued.
TEST_F(ScreenPanelsTest, RandomKeysTypeAsTheTableSays) {
  using namespace keycode;
  const TestSeed seed(20260211);
  SCOPED_TRACE(seed.note);
  std::mt19937 rng(seed.value);
  const auto draw = [&](int n) { return int(rng() % unsigned(n)); };
  struct Layout {
    const char* name;
    std::vector<UInt8> player2;  // left, right, up, down, fire
    UInt8 fire1;
  };
  const Layout layouts[] = {
      {"the defaults", {kKeypad4, kKeypad6, kKeypad8, kKeypad5, kKeypad0}, kSpace},
      {"player 2 on W A S D", {kA, kD, kW, kS, kKeypad0}, kSpace},
      {"player 2 on W A S D, fire F", {kA, kD, kW, kS, kF}, kSpace},
      {"player 2 on the keypad, fire A", {kKeypad4, kKeypad6, kKeypad8, kKeypad5, kA}, kSpace},
      {"player 2 on W A S D, fire F, player 1's fire Shift", {kA, kD, kW, kS, kF}, UInt8(kKeyShift)},
  };
  struct Key {
    UInt8 code;
    char c;
  };
  // Letters (some the players fly with), the players' fire keys, digits of
  // the keypad and the main block, a blank, player 1's left and right,
  // delete and Return.
  const Key letters[] = {{kA, 'a'}, {kD, 'd'}, {kF, 'f'}, {kW, 'w'}, {kS, 's'}, {kZ, 'z'}, {kB, 'b'}};
  const Key others[] = {{kKeypad0, '0'},
                        {83, '1'},
                        {84, '2'},
                        {kKeypad4, '4'},
                        {89, '7'},
                        {18, '1'},
                        {19, '2'},
                        {kSpace, ' '},
                        {kLeftArrow, keychar::kLeftArrow},
                        {kRightArrow, keychar::kRightArrow},
                        {kDelete, keychar::kBackspace},
                        {kReturn, keychar::kReturn}};
  const auto named = [](char c) -> std::string {
    switch (UInt8(c)) {
      case keychar::kReturn: return "Return";
      case keychar::kBackspace: return "delete";
      case keychar::kLeftArrow: return "left";
      case keychar::kRightArrow: return "right";
      default: return "'" + std::string(1, c) + "'";
    }
  };
  // How the held key came to be down as the panel opens.
  enum HeldHow { kCounted, kAcrossAWave, kQueued };
  const int kSequences = 750;
  for (int sequence = 0; sequence < kSequences && !HasFailure(); ++sequence) {
    const Layout& layout = layouts[draw(int(std::size(layouts)))];
    TypingModel::Setup setup{{},
                             layout.fire1,
                             layout.player2[4],
                             layout.fire1 == kKeyShift,
                             draw(3) == 0 ? "" : "Testpilot",
                             draw(4) == 0 ? layout.player2[draw(2) ? 0 : 4] : kNoKeyCode};
    const HeldHow heldHow = HeldHow(draw(3));
    DefaultKeys();
    for (int k = 0; k < kPlayerKeyCount; ++k) playerKEY[kPlayerKeyCount + k] = layout.player2[size_t(k)];
    playerKEY[kActionFire] = layout.fire1;
    setup.gameKeys.assign(std::begin(playerKEY), std::end(playerKEY));
    TypingModel model(setup);
    const char* const heldHows[] = {", a key held", ", a key held since before a wave's start",
                                    ", a key pressed as the panel opens, its press queued"};
    std::string told = "sequence " + std::to_string(sequence) + ": " + layout.name + ", offered \"" + setup.offered +
                       "\"" + (setup.held != kNoKeyCode ? heldHows[heldHow] : "") + "\n";
    ClearScores();
    LoadScores();
    Qualify(7000, 6000);
    LetGoOfEveryKey();
    const char heldC = setup.held != kNoKeyCode ? char(LayoutCharacterCode(setup.held, false)) : 0;
    if (setup.held != kNoKeyCode && heldHow == kQueued) platform.PostKey(PlatformEvent::KeyDown, setup.held, heldC);
    if (setup.held != kNoKeyCode && heldHow != kQueued) Hold(setup.held, true);
    if (heldHow == kAcrossAWave) FlushKeyState();
    InputScreen& s = enterNameSCREEN[1];
    OpenInput(1, setup.offered.c_str(), true);
    const auto agreeing = [&] {
      return s.nameField.text == model.text && size_t(s.nameField.caret) == model.caret &&
             s.nameField.allSelected == model.selected;
    };
    const auto pass = [&](UInt8 code, char c, UInt16 modifiers, UInt16 what) {
      theEVENT = EventRecord{};
      theEVENT.what = c ? what : UInt16(nullEvent);
      theEVENT.message = SInt32(code) << 8 | UInt8(c);
      theEVENT.modifiers = modifiers;
      s.Process();
      theEVENT = EventRecord{};
      model.Pass(code, c, modifiers & shiftKey);
      return agreeing();
    };
    bool held = setup.held != kNoKeyCode, agrees = true;
    Key last{0, 0};
    const int keys = draw(2) ? 1 + draw(4) : 1 + draw(18);
    for (int k = 0; k <= keys && agrees && !model.saves; ++k) {
      const int gaps[] = {0, 0, 1 + draw(10), 20 + draw(60), 90 + draw(50)};
      const int gap = gaps[draw(5)];
      for (int step = 0; step < gap && agrees; ++step) agrees = pass(0, 0, 0, nullEvent);
      told += "+" + std::to_string(gap) + " ";
      if (held && draw(4) == 0) {
        // Let go: where the counts know the key, as the event layer counts a
        // release it never queued; else the release taken in a pass.
        model.LetGo();
        held = false;
        told += "(let go) ";
        if (heldHow == kCounted) {
          Hold(setup.held, false);
        } else {
          platform.PostKey(PlatformEvent::KeyUp, setup.held, UInt8(heldC));
          GetEvent(everyEvent, nullptr);
          s.Process();
          theEVENT = EventRecord{};
          model.Pass(0, 0, false);
          agrees = agreeing();
        }
      }
      Key key{kReturn, keychar::kReturn};
      UInt16 modifiers = 0, what = keyDown;
      const int kind = draw(12);
      if (k == keys) {
        // Return ends every sequence.
      } else if (held && kind < 3) {
        key = {setup.held, heldC};
        what = autoKey;
      } else if (last.c && kind == 3) {
        key = last;
        what = autoKey;
      } else if (kind < 8) {
        key = letters[draw(7)];
        if (draw(3) == 0) {
          key.c = char(std::toupper(key.c));
          modifiers = shiftKey;
        }
      } else if (kind < 10) {
        // Either player's fire (player 2's where player 1's types nothing).
        const UInt8 fire = draw(2) && layout.fire1 != kKeyShift ? layout.fire1 : layout.player2[4];
        key = {fire, char(KeyCharacterCode(fire, false))};
      } else {
        key = others[draw(12)];
      }
      if (key.code == setup.held && held) what = autoKey;
      last = key;
      told += std::string(what == autoKey ? "repeat " : "") + (modifiers ? "Shift+" : "") + "[" +
              std::to_string(key.code) + " " + named(key.c) + "] ";
      if (agrees) agrees = pass(key.code, key.c, modifiers, what);
    }
    EXPECT_TRUE(agrees) << told << "\nthe field holds \"" << s.nameField.text << "\" (caret " << s.nameField.caret
                        << (s.nameField.allSelected ? ", selected" : "") << "), the table says \"" << model.text
                        << "\" (caret " << model.caret << (model.selected ? ", selected" : "") << ")";
    if (agrees) {
      Idle(s);
      EXPECT_EQ(!s.IsOpen(), model.saves) << told;
      if (model.saves && !s.IsOpen()) {
        EXPECT_EQ(NameAt(1), model.Name()) << told;
      }
    }
    s.Close();
    RemovePlatformEvents(everyEvent);
    LetGoOfEveryKey();
    mainSCORES.ClearUpdates();
  }
  DefaultKeys();
}

// The program ends with name panels up: each pending row is saved under
// what its OK would save, the offered name when the field holds none, and
// remembered as the player's last name; the panels close.
TEST_F(ScreenPanelsTest, PanelsOpenAtTheEndSaveTheirRows) {
  struct Case {
    const char* name;
    const char* offered0;
    const char* typed0;  // into player 1's field, when it is in front
    bool twoPlayers;
    const char* offered1;
    std::string row0, row1;  // the names saved in the rows the two took
  };
  const Case cases[] = {
      {"a typed name", "Ann", "Bar Sixty", false, "", "Bar Sixty", ""},
      {"the offered name, untouched", "Ann", nullptr, false, "", "Ann", ""},
      {"a field erased: the offered name", "Ann", "\b", false, "", "Ann", ""},
      {"two players pending", "Ann", nullptr, true, "Pilot Two", "Ann", "Pilot Two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScores();
    LoadScores();
    Qualify(9000, c.twoPlayers ? 8000 : 0);
    OpenInput(0, c.offered0);
    if (c.twoPlayers) OpenInput(1, c.offered1);
    if (c.typed0)
      for (const char* t = c.typed0; *t; ++t)
        Key(enterNameSCREEN[0], *t == '\b' ? keycode::kDelete : UInt8(0), *t == '\b' ? keychar::kBackspace : *t);
    EXPECT_EQ(SaveScoresAtTheEnd(), 0);
    EXPECT_FALSE(enterNameSCREEN[0].IsOpen() || enterNameSCREEN[1].IsOpen());
    EXPECT_EQ(PREFS.lastPlayer[0], c.row0);
    LoadScores();
    EXPECT_EQ(NameAt(0), c.row0);
    if (c.twoPlayers) {
      EXPECT_EQ(NameAt(1), c.row1);
    }
    mainSCORES.ClearUpdates();
  }
}

// Player 2 answered (the table saved and read back), player 1's panel is
// still open as the program ends: player 1's row is saved too.
TEST_F(ScreenPanelsTest, APanelLeftOpenAfterTheOtherAnsweredIsSavedAtTheEnd) {
  LoadScores();
  Qualify(9000, 8000);
  OpenInput(0, "Ann");
  OpenInput(1, "Bob");
  Key(enterNameSCREEN[1], keycode::kReturn, keychar::kReturn);
  Idle(enterNameSCREEN[1]);
  ASSERT_FALSE(enterNameSCREEN[1].IsOpen());
  ASSERT_TRUE(enterNameSCREEN[0].IsOpen());
  EXPECT_EQ(SaveScoresAtTheEnd(), 0);
  mainSCORES.document.DeleteChildren();
  LoadScores();
  EXPECT_EQ(NameAt(0), "Ann");
  EXPECT_EQ(NameAt(1), "Bob");
}

// A save that fails at the end says so to its caller, which tells the
// player; with no panel open there is nothing to save.
TEST_F(ScreenPanelsTest, APendingRowThatCannotBeSavedIsReported) {
  EXPECT_EQ(SaveScoresAtTheEnd(), 0);
  Qualify(9000, 0);
  OpenInput(0, "Ann");
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  EXPECT_EQ(SaveScoresAtTheEnd(), -1);
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
}

// A row whose save failed at the panel's OK stays pending, and the save as
// the program ends writes it, once.
TEST_F(ScreenPanelsTest, ARowWhoseSaveFailedIsSavedAtTheEnd) {
  RecordingDialogs dialogs;
  LoadScores();
  Qualify(9000, 0);
  InputScreen& s = enterNameSCREEN[0];
  OpenInput(0, "Ann");
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  Key(s, keycode::kReturn, keychar::kReturn);
  Idle(s);
  ASSERT_FALSE(s.IsOpen());
  ASSERT_EQ(dialogs.Reports().size(), 1u) << "the failed save is told";
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  ASSERT_EQ(ReadWholeFile(mainSCORES.Path()).find("<string>Ann</string>"), std::string::npos);
  EXPECT_EQ(SaveScoresAtTheEnd(), 0);
  EXPECT_EQ(SaveScoresAtTheEnd(), 0);
  const std::string saved = ReadWholeFile(mainSCORES.Path());
  const size_t at = saved.find("<string>Ann</string>");
  EXPECT_NE(at, std::string::npos) << saved;
  EXPECT_EQ(saved.find("<string>Ann</string>", at + 1), std::string::npos) << "saved once\n" << saved;
}

// The program ends between a game's end and its name panels (the fade to
// the menu): the game over is completed as the menu would, each result that
// enters the table saved under the name its panel would offer, once. A game
// quit while in progress has no result.
TEST_F(ScreenPanelsTest, AGameOverIsCompletedAsTheProgramEnds) {
  RecordingDialogs dialogs;
  // The end saves the preferences too.
  mainPREFS.SetFileName("Halvane Preferences");
  struct Case {
    const char* name;
    bool endGameRan;  // the menu's fade-in: the results handed on
    bool quitInProgress;
    SInt32 score0, score1;  // 0: did not join
    const char* last0;
    std::vector<std::string> rows;  // the names the rows take, best first
  };
  const Case cases[] = {
      {"the fade out", false, false, 900, 0, "Ann", {"Ann"}},
      {"the menu's fade-in", true, false, 900, 0, "Ann", {"Ann"}},
      {"two players", false, false, 900, 800, "Ann", {"Ann", "Pilot Two"}},
      {"nothing offered", false, false, 900, 0, "", {"Player 1"}},
      {"a game quit in progress", false, true, 900, 0, "Ann", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScores();
    LoadScores();
    PREFS.lastPlayer[0] = c.last0;
    PREFS.lastPlayer[1] = "Pilot Two";
    gamePLAY = 1;
    gameOVER = 1;
    waveNUM = 4;
    for (int p = 0; p < 2; ++p) {
      playerSCORE[p] = p == 0 ? c.score0 : c.score1;
      playerJOINED[p] = playerSCORE[p] != 0;
    }
    if (c.endGameRan) {
      RecordGameResults();
      gamePLAY = 0;
    }
    applQUIT = c.quitInProgress;
    SaveWhatThePlayerMade(false);
    SaveWhatThePlayerMade(false);  // a second end saves nothing again
    EXPECT_TRUE(dialogs.Reports().empty());
    mainSCORES.document.DeleteChildren();
    LoadScores();
    std::vector<std::string> named;
    for (int r = 0; r < 15; ++r)
      if (NameAt(r) != "-") named.push_back(NameAt(r));
    EXPECT_EQ(named, c.rows);
    EXPECT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
    ResetGameObjects();
    applQUIT = 0;
    mainSCORES.ClearUpdates();
  }
  ResetMainPrefsState();
}

// The end of the program saves a name panel's row as OK would: blanks
// around the name trimmed, the offered name for an empty field, "Player 1"
// when nothing was offered either (the stand-in is not remembered as the
// player's name). A failed save is told in a dialog to a person who quit,
// on standard error when a quit signal ended the program.
TEST_F(ScreenPanelsTest, TheEndSavesTheRowAsOKWould) {
  RecordingDialogs dialogs;
  // The end saves the preferences too.
  mainPREFS.SetFileName("Halvane Preferences");
  struct Case {
    const char* name;
    const char* offered;
    const char* field;  // what the field holds as the program ends
    bool signalled;
    bool saveFails;
    const char* row;
    const char* remembered;
  };
  const Case cases[] = {
      {"blanks around a typed name", "Ann", "  Vera  ", false, false, "Vera", "Vera"},
      {"an empty field", "Ann", "", false, false, "Ann", "Ann"},
      {"an empty field, nothing offered", "", "", false, false, "Player 1", ""},
      {"a quit signal", "Ann", " Vera", true, false, "Vera", "Vera"},
      {"a quit signal, the save failing", "Ann", "Vera", true, true, nullptr, "Vera"},
      {"a person's quit, the save failing", "Ann", "Vera", false, true, nullptr, "Vera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScores();
    LoadScores();
    dialogs.Clear();
    Qualify(9000, 0);
    PREFS.lastPlayer[0] = c.offered;
    OpenInput(0, c.offered);
    // A paste can put blanks before a name, which typing cannot.
    enterNameSCREEN[0].nameField.text = c.field;
    if (c.signalled) {
      WatchTerminationSignals();
      std::raise(SIGTERM);
    }
    if (c.saveFails) SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
    testing::internal::CaptureStderr();
    SaveWhatThePlayerMade(false);
    const std::string told = testing::internal::GetCapturedStderr();
    SetSafeSaveFailure(kSafeSaveNoFailure, 0);
    if (c.signalled) UnwatchTerminationSignals();
    EXPECT_FALSE(enterNameSCREEN[0].IsOpen());
    EXPECT_EQ(PREFS.lastPlayer[0], c.remembered);
    const bool toldOnStderr = told.find("Failed to save the scores file.") != std::string::npos;
    const bool toldInADialog = !dialogs.Reports().empty();
    EXPECT_EQ(toldOnStderr, c.saveFails && c.signalled) << told;
    EXPECT_EQ(toldInADialog, c.saveFails && !c.signalled);
    if (c.row) {
      mainSCORES.document.DeleteChildren();
      LoadScores();
      EXPECT_EQ(NameAt(0), c.row);
    }
    mainSCORES.ClearUpdates();
  }
  ResetMainPrefsState();
}

// Game letters typed the moment the panel takes keys wait for what follows;
// where the program ends before anything follows, the row keeps what a
// person typed where no name was offered, and the offered name otherwise.
TEST_F(ScreenPanelsTest, LettersWaitingAsTheProgramEndsAreKeptWhereNoNameWasOffered) {
  using namespace keycode;
  mainPREFS.SetFileName("Halvane Preferences");
  struct Case {
    const char* name;
    std::vector<UInt8> player2;  // left, right, up, down, fire
    const char* offered;
    std::vector<std::pair<UInt8, char>> keys;
    const char* row;
  };
  const std::vector<UInt8> wasdFireF{kA, kD, kW, kS, kF}, keypad{kKeypad4, kKeypad6, kKeypad8, kKeypad5, kKeypad0};
  const Case cases[] = {
      {"W A S D, nothing offered: \"ada\"", wasdFireF, "", {{kA, 'a'}, {kD, 'd'}, {kA, 'a'}}, "ada"},
      {"W A S D, offered: \"ada\" is play", wasdFireF, "Testpilot", {{kA, 'a'}, {kD, 'd'}, {kA, 'a'}}, "Testpilot"},
      {"the defaults, nothing offered: keypad 4 and 6", keypad, "", {{kKeypad4, '4'}, {kKeypad6, '6'}}, "46"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultKeys();
    for (int k = 0; k < kPlayerKeyCount; ++k) playerKEY[kPlayerKeyCount + k] = c.player2[size_t(k)];
    ClearScores();
    LoadScores();
    Qualify(7000, 6000);
    PREFS.lastPlayer[1] = c.offered;
    InputScreen& s = enterNameSCREEN[1];
    OpenInput(1, c.offered, true);
    for (const auto& [code, ch] : c.keys) {
      theEVENT = EventRecord{};
      theEVENT.what = keyDown;
      theEVENT.message = SInt32(code) << 8 | UInt8(ch);
      s.Process();
    }
    theEVENT = EventRecord{};
    ASSERT_FALSE(s.run.presses.empty()) << "the letters wait";
    SaveWhatThePlayerMade(false);
    EXPECT_FALSE(s.IsOpen());
    mainSCORES.document.DeleteChildren();
    LoadScores();
    EXPECT_EQ(NameAt(1), c.row);
    EXPECT_EQ(PREFS.lastPlayer[1], c.row);
    enterNameSCREEN[0].Close();
    mainSCORES.ClearUpdates();
  }
  DefaultKeys();
  ResetMainPrefsState();
}

// A key event as the event layer holds it.
struct HeldKey {
  PlatformEvent::Kind kind;
  UInt8 code;
  char c;
};
// The strokes as a keyboard delivers them: each a press and a release, a
// capital inside Shift's.
std::vector<HeldKey> Delivered(const std::vector<Stroke>& keys) {
  std::vector<HeldKey> events;
  for (const Stroke& k : keys) {
    const bool shift = k.modifiers & shiftKey;
    if (shift) events.push_back({PlatformEvent::KeyDown, keycode::kShift, 0});
    events.insert(events.end(), {{PlatformEvent::KeyDown, k.code, k.c}, {PlatformEvent::KeyUp, k.code, k.c}});
    if (shift) events.push_back({PlatformEvent::KeyUp, keycode::kShift, 0});
  }
  return events;
}
std::vector<HeldKey> Joined(std::initializer_list<std::vector<HeldKey>> parts) {
  std::vector<HeldKey> events;
  for (const std::vector<HeldKey>& part : parts) events.insert(events.end(), part.begin(), part.end());
  return events;
}
void Post(FakeEventPlatform& platform, const std::vector<HeldKey>& events) {
  for (const HeldKey& e : events) platform.PostKey(e.kind, e.code, UInt8(e.c));
}
// Steps of the main loop for the screens (the next event taken, then each
// screen's pass) until no event waits, then one more: OK pressed by a key
// acts in the pass after.
void StepThroughTheQueue() {
  do {
    GetEvent(everyEvent, nullptr);
    ProcessScreens();
  } while (PendingPlatformEvents() > 0);
  GetEvent(everyEvent, nullptr);
  ProcessScreens();
}

// The events as the game's loop takes them in play, one a step, with no
// screen up to read the keys.
void TakenInPlay(FakeEventPlatform& platform, const std::vector<HeldKey>& events) {
  Post(platform, events);
  do GetEvent(everyEvent, nullptr);
  while (PendingPlatformEvents() > 0);
}

void ScreenPanelsTest::OpenPanelsAfterPlay(bool twoPlayers, const std::vector<HeldKey>& play,
                                           KeyCounts* countsAfterPlay, bool waveStarts) {
  ClearScores();
  LoadScores();
  Qualify(9000, twoPlayers ? 8000 : 0);
  TakenInPlay(platform, play);
  if (waveStarts) ResetWave(-1);
  if (countsAfterPlay) *countsAfterPlay = gKeyCounts;
  OpenInput(0, "Ann");
  if (twoPlayers) OpenInput(1, "Bea");
}

// The display goes while keys typed before its end still wait in the event
// layer: they go into the fields by the typing table, as the panels' passes
// would have put them, before the rows are saved. A Return among them
// answers player 2's panel (its repeats nothing more), and the keys after
// it are player 1's: a key tapped in play, or held as the panels opened and
// let go since, types in them; the repeats of one held since before the
// last wave's start type nothing.
TEST_F(ScreenPanelsTest, KeysStillWaitingAsTheDisplayGoesAreInTheNames) {
  using namespace keycode;
  mainPREFS.SetFileName("Halvane Preferences");
  const HeldKey returnDown{PlatformEvent::KeyDown, kReturn, keychar::kReturn};
  const HeldKey returnRepeat{PlatformEvent::KeyRepeat, kReturn, keychar::kReturn};
  const HeldKey returnUp{PlatformEvent::KeyUp, kReturn, keychar::kReturn};
  const HeldKey wDown{PlatformEvent::KeyDown, kW, 'w'}, wUp{PlatformEvent::KeyUp, kW, 'w'};
  struct Case {
    const char* name;
    bool twoPlayers;
    std::vector<Stroke> taken;  // typed and taken before the end
    std::vector<HeldKey> waiting;
    const char *row0, *row1;
    std::vector<HeldKey> play = {};  // taken in play before the panels open
    bool waveStarts = false;         // after them, forgetting the counts
  };
  const HeldKey leftDown{PlatformEvent::KeyDown, kKeypad4, '4'}, leftUp{PlatformEvent::KeyUp, kKeypad4, '4'};
  const HeldKey leftRepeat{PlatformEvent::KeyRepeat, kKeypad4, '4'};
  const Case cases[] = {
      {"\"ve\" taken, \"ra\" waiting", false, Typed("ve"), Delivered(Typed("ra")), "vera", nullptr},
      {"a capital waiting", false, Typed("ve"), Delivered(Typed("Ra")), "veRa", nullptr},
      {"player 2's \"zoe\", Return and its repeat, then \"max\" waiting",
       true,
       {},
       Joined({Delivered(Typed("zoe")), {returnDown, returnRepeat, returnUp}, Delivered(Typed("max"))}),
       "max",
       "zoe"},
      {"player 2's left waiting alone is play", true, {}, Delivered({{kKeypad4, '4'}}), "Ann", "Bea"},
      {"w tapped in play; player 2's \"zoe\", Return, then \"wade\" waiting",
       true,
       {},
       Joined({Delivered(Typed("zoe")), {returnDown, returnUp}, Delivered(Typed("wade"))}),
       "wade",
       "zoe",
       {wDown, wUp}},
      {"w held in play as the panels open; let go, player 2's \"w\", Return, then \"wade\" waiting",
       true,
       {},
       Joined({{wUp}, Delivered(Typed("w")), {returnDown, returnUp}, Delivered(Typed("wade"))}),
       "wade",
       "w",
       {wDown}},
      {"player 2's left held since before the wave's flush; its repeats through Return, let go, then \"max\" waiting",
       true,
       {},
       Joined({{leftRepeat, returnDown, returnUp, leftRepeat, leftRepeat, leftUp}, Delivered(Typed("max"))}),
       "max",
       "Bea",
       {leftDown},
       true},
      {"player 2's left held since before the wave's flush, let go; player 2's \"zoe\", Return, then \"4711\" waiting",
       true,
       {},
       Joined({{leftRepeat, leftUp},
               Delivered(Typed("zoe")),
               {returnDown, returnUp},
               Delivered({{kKeypad4, '4'}, {89, '7'}, {83, '1'}, {83, '1'}})}),
       "4711",
       "zoe",
       {leftDown},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPanelsAfterPlay(c.twoPlayers, c.play, nullptr, c.waveStarts);
    Post(platform, Delivered(c.taken));
    StepThroughTheQueue();
    Post(platform, c.waiting);
    SaveWhatThePlayerMade(true);
    EXPECT_FALSE(enterNameSCREEN[0].IsOpen() || enterNameSCREEN[1].IsOpen());
    LoadScores();
    EXPECT_EQ(NameAt(0), c.row0);
    if (c.twoPlayers) {
      EXPECT_EQ(NameAt(1), c.row1);
    }
    RemovePlatformEvents(everyEvent);
    LetGoOfEveryKey();
    mainSCORES.ClearUpdates();
  }
  ResetMainPrefsState();
}

// Blanks before and after a name are not stored; blanks alone are no name.
TEST_F(ScreenPanelsTest, BlanksAroundANameAreTrimmed) {
  Qualify(7000, 0);
  InputScreen& s = enterNameSCREEN[0];
  OpenInput(0, "");
  for (int i = 0; i < 5; ++i) Key(s, 0, ' ');
  EXPECT_EQ(s.okButton.enabled, 0) << "blanks alone";
  Key(s, keycode::kReturn, keychar::kReturn);
  Idle(s);
  ASSERT_TRUE(s.IsOpen());
  for (char c : std::string("Second  ")) Key(s, 0, c);
  EXPECT_EQ(s.okButton.enabled, 1);
  Key(s, keycode::kReturn, keychar::kReturn);
  Idle(s);
  ASSERT_FALSE(s.IsOpen());
  EXPECT_EQ(NameAt(0), "Second");
  EXPECT_EQ(PREFS.lastPlayer[0], "Second");
}

TEST_F(ScreenPanelsTest, NamesKeepToWhatTheTableCanHold) {
  Qualify(7000, 0);
  InputScreen& s = enterNameSCREEN[0];
  OpenInput(0, "");
  for (int i = 0; i < 40; ++i) Key(s, 0, 'x');
  Key(s, 0, '<');
  Key(s, 0, '\t' + 1);  // a control character
  EXPECT_EQ(s.nameField.text, std::string(31, 'x'));
  Key(s, keycode::kReturn, keychar::kReturn);
  Idle(s);
  EXPECT_EQ(NameAt(0), std::string(31, 'x'));
}

TEST_F(ScreenPanelsTest, TwoPlayersAnswerOneAfterTheOther) {
  Qualify(9000, 8000);
  OpenInput(0, "Ann");
  OpenInput(1, "Bea");
  EXPECT_EQ(enterNameSCREEN[1].bounds.top - enterNameSCREEN[0].bounds.top, 96);
  EXPECT_TRUE(enterNameSCREEN[1].IsFront());
  EXPECT_EQ(selectedCONTROL, &enterNameSCREEN[1].nameField);

  // Player 0's panel takes no keys while player 1's is in front.
  theEVENT = EventRecord{};
  theEVENT.what = keyDown;
  theEVENT.message = SInt32(keycode::kZ) << 8 | 'z';
  enterNameSCREEN[0].Process();
  EXPECT_EQ(enterNameSCREEN[0].nameField.text, "Ann");

  Key(enterNameSCREEN[1], keycode::kReturn, keychar::kReturn);
  Idle(enterNameSCREEN[1]);
  EXPECT_FALSE(enterNameSCREEN[1].IsOpen());
  EXPECT_TRUE(enterNameSCREEN[0].IsFront());
  EXPECT_EQ(selectedCONTROL, &enterNameSCREEN[0].nameField);
  EXPECT_EQ(renderScoresCalls, 1);

  // Player 1's panel holds the Return that answered player 2's until it is
  // let go.
  LetGo(enterNameSCREEN[0], keycode::kReturn);
  Key(enterNameSCREEN[0], keycode::kRightArrow, keychar::kRightArrow);
  Key(enterNameSCREEN[0], 0, 'e');
  Key(enterNameSCREEN[0], keycode::kReturn, keychar::kReturn);
  Idle(enterNameSCREEN[0]);
  EXPECT_FALSE(enterNameSCREEN[0].IsOpen());
  EXPECT_EQ(NameAt(0), "Anne");
  EXPECT_EQ(NameAt(1), "Bea");
  EXPECT_EQ(PREFS.lastPlayer[1], "Bea");
}

// Both players' panels up: closing player 2's throws away only what is left
// of the key that answered it (its repeats and release) and clicks made
// ahead; a key pressed after it, in the same frame too, is player 1's. A
// key tapped in play that no one read is no key held as the panels open,
// and player 1's panel, come in front, holds as held only the keys still
// down then (a key player 2 held through its Return: its repeats are no
// one's), not one pressed for it whose press it has still to take.
TEST_F(ScreenPanelsTest, AKeyTypedAsPlayerTwosPanelClosesIsPlayerOnes) {
  using namespace keycode;
  const HeldKey returnDown{PlatformEvent::KeyDown, kReturn, keychar::kReturn};
  const HeldKey returnRepeat{PlatformEvent::KeyRepeat, kReturn, keychar::kReturn};
  const HeldKey returnUp{PlatformEvent::KeyUp, kReturn, keychar::kReturn};
  const HeldKey wDown{PlatformEvent::KeyDown, kW, 'w'}, wUp{PlatformEvent::KeyUp, kW, 'w'};
  // Player 2's left with the default keys.
  const HeldKey leftDown{PlatformEvent::KeyDown, kKeypad4, '4'}, leftUp{PlatformEvent::KeyUp, kKeypad4, '4'};
  const HeldKey leftRepeat{PlatformEvent::KeyRepeat, kKeypad4, '4'};
  struct Case {
    const char* name;
    // The keys each frame delivers, all of them waiting as it starts.
    std::vector<std::vector<HeldKey>> frames;
    // Player 1's row, once "ade" and Return follow where the panel is still up.
    const char* row0;
    // The keys taken in play before the panels open.
    std::vector<HeldKey> play = {};
    const char* row1 = "Bea";
  };
  const Case cases[] = {
      {"Return, then w, in one frame", {{returnDown, returnUp, wDown, wUp}}, "wade"},
      {"w pressed before Return is let go", {{returnDown, wDown, returnUp, wUp}}, "wade"},
      {"Return repeating, then w", {{returnDown, returnRepeat, returnRepeat, returnUp, wDown, wUp}}, "wade"},
      {"Return held: its repeats come once the panel has closed",
       {{returnDown}, {returnRepeat, returnRepeat}, {returnUp, wDown, wUp}},
       "wade"},
      {"Return, then Shift+W", {Joined({{returnDown, returnUp}, Delivered(Typed("W"))})}, "Wade"},
      {"w three frames after Return", {{returnDown, returnUp}, {}, {}, {wDown, wUp}}, "wade"},
      {"Return twice: the second answers player 1's panel", {{returnDown, returnUp, returnDown, returnUp}}, "Ann"},
      {"w tapped in play, then Return, then w", {{returnDown, returnUp, wDown, wUp}}, "wade", {wDown, wUp}},
      {"w held in play as the panels open, let go, then typed, Return, then w",
       {{wUp}, {wDown, wUp, returnDown, returnUp, wDown, wUp}},
       "wade",
       {wDown},
       "w"},
      {"w pressed as Return is let go, still down as player 1's panel comes in front",
       {{returnDown, returnUp, wDown}, {wUp}},
       "wade"},
      {"player 2's left held through Return: its repeats are no one's",
       {{leftDown, returnDown, returnUp, leftRepeat, leftRepeat, leftUp}},
       "ade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPanelsAfterPlay(true, c.play);
    for (const std::vector<HeldKey>& frame : c.frames) {
      Post(platform, frame);
      StepThroughTheQueue();
    }
    EXPECT_FALSE(enterNameSCREEN[1].IsOpen());
    if (enterNameSCREEN[0].IsOpen()) {
      Post(platform, Delivered(Keys({Typed("ade"), {{kReturn, keychar::kReturn}}})));
      StepThroughTheQueue();
    }
    EXPECT_FALSE(enterNameSCREEN[0].IsOpen())
        << "player 1's field holds \"" << enterNameSCREEN[0].nameField.text << "\"";
    LoadScores();
    EXPECT_EQ(NameAt(0), c.row0);
    EXPECT_EQ(NameAt(1), c.row1);
    enterNameSCREEN[0].Close();
    enterNameSCREEN[1].Close();
    RemovePlatformEvents(everyEvent);
    LetGoOfEveryKey();
    mainSCORES.ClearUpdates();
  }
}

// As the panels open, a key tapped in play that no one read is no key held:
// it types as the first key of the name, and the opening takes nothing
// from the counts of the keys (the tap stays its reader's, player 1's
// panel's too where player 2's opens after it). A key still held from play
// types nothing (its repeats) until it is let go, and then types again.
TEST_F(ScreenPanelsTest, AKeyTappedInPlayIsNoKeyHeldAsThePanelsOpen) {
  using namespace keycode;
  const HeldKey wDown{PlatformEvent::KeyDown, kW, 'w'}, wUp{PlatformEvent::KeyUp, kW, 'w'};
  const HeldKey wRepeat{PlatformEvent::KeyRepeat, kW, 'w'};
  struct Case {
    const char* name;
    bool twoPlayers;            // player 2's panel opens too, and takes the keys
    std::vector<HeldKey> play;  // taken in play before the panels open
    std::vector<HeldKey> typed;
    const char* row;  // the row of the panel in front
  };
  const Case cases[] = {
      {"w tapped in play, then \"wade\"", false, {wDown, wUp}, Delivered(Typed("wade")), "wade"},
      {"two panels: w tapped in play, then \"wade\"", true, {wDown, wUp}, Delivered(Typed("wade")), "wade"},
      {"w held from play, repeating, let go, then \"ade\"",
       false,
       {wDown},
       Joined({{wRepeat, wRepeat, wUp}, Delivered(Typed("ade"))}),
       "ade"},
      {"w held from play, let go, then \"wade\"", false, {wDown}, Joined({{wUp}, Delivered(Typed("wade"))}), "wade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCounts counts;
    OpenPanelsAfterPlay(c.twoPlayers, c.play, &counts);
    EXPECT_TRUE(gKeyCounts == counts) << "the opening took from the counts of the keys";
    InputScreen& s = enterNameSCREEN[c.twoPlayers ? 1 : 0];
    Post(platform, Joined({c.typed, Delivered({{kReturn, keychar::kReturn}})}));
    StepThroughTheQueue();
    EXPECT_FALSE(s.IsOpen()) << "the field holds \"" << s.nameField.text << "\"";
    LoadScores();
    EXPECT_EQ(NameAt(c.twoPlayers ? 1 : 0), c.row);
    enterNameSCREEN[0].Close();
    enterNameSCREEN[1].Close();
    RemovePlatformEvents(everyEvent);
    LetGoOfEveryKey();
    mainSCORES.ClearUpdates();
  }
}

// A key down as the panels open is held until its release is taken, though
// the counts of the keys know nothing of it: a wave's start forgot them
// while the player held the key (the ships fly on what the display holds),
// or its press was still queued, unread, and the opening flushed it. Its
// repeats type nothing, in player 2's panel and in player 1's as it comes
// in front; once let go, the name is typed, and a key let go at player 2's
// panel types again in player 1's. Both panels are up; after the frames,
// Return goes to each panel still open.
TEST_F(ScreenPanelsTest, AKeyDownAsThePanelsOpenIsHeldWhateverTheCountsKnew) {
  using namespace keycode;
  using Keys5 = std::vector<UInt8>;
  const Keys5 keypad{kKeypad4, kKeypad6, kKeypad8, kKeypad5, kKeypad0};
  const Keys5 wasd{kA, kD, kW, kS, kKeypad0}, fireF{kKeypad4, kKeypad6, kKeypad8, kKeypad5, kF};
  const auto down = [](UInt8 code, char c) { return HeldKey{PlatformEvent::KeyDown, code, c}; };
  const auto repeat = [](UInt8 code, char c) { return HeldKey{PlatformEvent::KeyRepeat, code, c}; };
  const auto up = [](UInt8 code, char c) { return HeldKey{PlatformEvent::KeyUp, code, c}; };
  const std::vector<HeldKey> returnTyped = Delivered({{kReturn, keychar::kReturn}});
  struct Case {
    const char* name;
    Keys5 player2;
    // Down as the panels open: pressed and taken in play before a wave
    // starts (false), or pressed as they open, its press still queued.
    bool queued;
    UInt8 code;
    char c;
    const char *offered0, *offered1;
    // The keys each frame delivers once the panels are up.
    std::vector<std::vector<HeldKey>> frames;
    const char *row0, *row1;
  };
  const auto held = [&](UInt8 code, char c, int repeats) {
    std::vector<HeldKey> keys(size_t(repeats), repeat(code, c));
    keys.push_back(up(code, c));
    return keys;
  };
  const std::vector<HeldKey> bob = Delivered(Typed("bob"));
  const Case cases[] = {
      {"held since before the wave's flush: player 2's keypad 4, no name offered",
       keypad,
       false,
       kKeypad4,
       '4',
       "Ann",
       "",
       {held(kKeypad4, '4', 4), bob},
       "Ann",
       "bob"},
      {"held since before the wave's flush: player 2's keypad 4, a name offered",
       keypad,
       false,
       kKeypad4,
       '4',
       "Ann",
       "Bea",
       {held(kKeypad4, '4', 4), bob},
       "Ann",
       "bob"},
      {"held since before the wave's flush: W A S D, player 2's A, a name offered",
       wasd,
       false,
       kA,
       'a',
       "Ann",
       "Bea",
       {held(kA, 'a', 4), bob},
       "Ann",
       "bob"},
      {"held since before the wave's flush: W A S D, player 2's D, no name offered",
       wasd,
       false,
       kD,
       'd',
       "Ann",
       "",
       {held(kD, 'd', 4), bob},
       "Ann",
       "bob"},
      {"held since before the wave's flush: player 2's fire on F, a name offered",
       fireF,
       false,
       kF,
       'f',
       "Ann",
       "Bea",
       {held(kF, 'f', 4), bob},
       "Ann",
       "bob"},
      {"held since before the wave's flush: player 2's keypad 4 through its Return, player 1's name offered",
       keypad,
       false,
       kKeypad4,
       '4',
       "Ann",
       "Bea",
       {{repeat(kKeypad4, '4')}, returnTyped, held(kKeypad4, '4', 4), bob},
       "bob",
       "Bea"},
      {"held since before the wave's flush: W A S D, player 2's A through its Return, no name offered to player 1",
       wasd,
       false,
       kA,
       'a',
       "",
       "Bea",
       {{repeat(kA, 'a')}, returnTyped, held(kA, 'a', 4), bob},
       "bob",
       "Bea"},
      {"held since before the wave's flush, let go at player 2's panel: player 1's \"4711\" after its Return",
       keypad,
       false,
       kKeypad4,
       '4',
       "Ann",
       "",
       {held(kKeypad4, '4', 2), bob, returnTyped, Delivered({{kKeypad4, '4'}, {89, '7'}, {83, '1'}, {83, '1'}})},
       "4711",
       "bob"},
      {"press still queued at the opening, then held: x, a name offered",
       keypad,
       true,
       kX,
       'x',
       "Ann",
       "Bea",
       {held(kX, 'x', 6), bob},
       "Ann",
       "bob"},
      {"press still queued at the opening, then held: player 2's keypad 4, no name offered",
       keypad,
       true,
       kKeypad4,
       '4',
       "Ann",
       "",
       {held(kKeypad4, '4', 4), bob},
       "Ann",
       "bob"},
      {"press still queued at the opening, then held through player 2's Return: x",
       keypad,
       true,
       kX,
       'x',
       "Ann",
       "Bea",
       {{repeat(kX, 'x')}, returnTyped, held(kX, 'x', 4), bob},
       "bob",
       "Bea"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultKeys();
    for (int k = 0; k < kPlayerKeyCount; ++k) playerKEY[kPlayerKeyCount + k] = c.player2[size_t(k)];
    ClearScores();
    LoadScores();
    Qualify(9000, 8000);
    if (c.queued) {
      Post(platform, {down(c.code, c.c)});
    } else {
      TakenInPlay(platform, {down(c.code, c.c), repeat(c.code, c.c)});
      ResetWave(-1);
      TakenInPlay(platform, {repeat(c.code, c.c), repeat(c.code, c.c)});
    }
    EXPECT_EQ(keyDowns[c.code], keyUps[c.code]) << "the counts know the key is down";
    OpenInput(0, c.offered0);
    OpenInput(1, c.offered1);
    for (const std::vector<HeldKey>& frame : c.frames) {
      Post(platform, frame);
      StepThroughTheQueue();
    }
    Post(platform, returnTyped);
    StepThroughTheQueue();
    EXPECT_FALSE(enterNameSCREEN[1].IsOpen())
        << "player 2's field holds \"" << enterNameSCREEN[1].nameField.text << "\"";
    if (enterNameSCREEN[0].IsOpen()) {
      Post(platform, returnTyped);
      StepThroughTheQueue();
    }
    EXPECT_FALSE(enterNameSCREEN[0].IsOpen());
    LoadScores();
    EXPECT_EQ(NameAt(0), c.row0);
    EXPECT_EQ(NameAt(1), c.row1);
    enterNameSCREEN[0].Close();
    enterNameSCREEN[1].Close();
    RemovePlatformEvents(everyEvent);
    LetGoOfEveryKey();
    ResetGameObjects();
    mainSCORES.ClearUpdates();
  }
  DefaultKeys();
}

TEST_F(ScreenPanelsTest, TabGivesTheFieldTheKeyboardBack) {
  Qualify(7000, 0);
  InputScreen& s = enterNameSCREEN[0];
  OpenInput(0, "Al");
  selectedCONTROL = nullptr;
  Key(s, 0, 'x');
  EXPECT_EQ(s.nameField.text, "Al");
  Key(s, keycode::kTab, keychar::kTab);
  Key(s, 0, 'x');
  EXPECT_EQ(s.nameField.text, "Alx");
}

// -------------------------------------------------------------------- help

TEST_F(ScreenPanelsTest, HelpPagesTurnWithinOneToFour) {
  helpSCREEN.pageIndex = 3;
  helpSCREEN.Open();
  HelpScreen& h = helpSCREEN;
  EXPECT_EQ(h.pageIndex, 0);
  EXPECT_EQ(h.buttons[HelpScreen::kPrev].enabled, 0);
  EXPECT_EQ(h.buttons[HelpScreen::kNext].enabled, 1);
  EXPECT_EQ(h.emailButton.visible, 1);
  Place(h.buttons[HelpScreen::kNext], 400, 400);
  Place(h.buttons[HelpScreen::kPrev], 300, 400);
  Place(h.buttons[HelpScreen::kDone], 200, 400);
  Place(h.emailButton, 100, 400);

  // Page, Prev enabled, Next enabled, mail button shown after each Next.
  const int expected[3][4] = {{1, 1, 1, 1}, {2, 1, 1, 0}, {3, 1, 0, 0}};
  for (const auto& e : expected) {
    Click(h, h.buttons[HelpScreen::kNext].bounds);
    EXPECT_EQ(h.pageIndex, e[0]);
    EXPECT_EQ(h.buttons[HelpScreen::kPrev].enabled, e[1]);
    EXPECT_EQ(h.buttons[HelpScreen::kNext].enabled, e[2]);
    EXPECT_EQ(h.emailButton.visible, e[3]);
  }
  Click(h, h.buttons[HelpScreen::kNext].bounds);  // disabled on the last page
  EXPECT_EQ(h.pageIndex, 3);
  Click(h, h.emailButton.bounds);  // hidden
  EXPECT_EQ(openedCount, 0);

  Click(h, h.buttons[HelpScreen::kPrev].bounds);
  EXPECT_EQ(h.pageIndex, 2);
  EXPECT_EQ(h.buttons[HelpScreen::kNext].enabled, 1);
  for (int i = 0; i < 3; ++i) Click(h, h.buttons[HelpScreen::kPrev].bounds);
  EXPECT_EQ(h.pageIndex, 0);
  EXPECT_EQ(h.buttons[HelpScreen::kPrev].enabled, 0);
  EXPECT_EQ(h.emailButton.visible, 1);
}

// The help panel and its buttons take their sizes from their pictures,
// shown at 1/1.6 (the mail button at 0.8 of that).
TEST_F(ScreenPanelsTest, HelpLaysItsPartsOutByThePictureSizes) {
  TempFolder bundle;
  auto picture = [&bundle](const std::string& name, int w, int h) {
    const std::vector<UInt8> pixels(size_t(w) * h * 4, 255);
    const std::string path = bundle / ("Contents/Resources/" + name + ".png");
    bundle.MakeFolder("Contents/Resources/Help");
    ASSERT_EQ(SavePNG(path.c_str(), pixels.data(), w, h, 0, nullptr, 0), 1) << name;
  };
  picture("Help/Help Screen", 896, 640);
  for (const char* button : {"Help/Next", "Help/Prev", "Help/Done", "Help/Email"}) picture(button, 128, 48);
  picture("Help/Help 1", 800, 520);
  if (!imageBUFF.pixels) imageBUFF.Init(1024, 1024);
  SetBundlePathForTesting(bundle.Path().c_str());
  helpSCREEN.Open();
  SetBundlePathForTesting(nullptr);
  struct Case {
    const char* part;
    Rect shown, expected;  // top, left, bottom, right
  };
  const Case cases[] = {
      {"panel", helpSCREEN.bounds, {40, 40, 440, 600}},
      {"page", helpSCREEN.pageRect, {78, 70, 403, 570}},
      {"Next", helpSCREEN.buttons[HelpScreen::kNext].bounds, {390, 500, 420, 580}},
      {"Prev", helpSCREEN.buttons[HelpScreen::kPrev].bounds, {390, 412, 420, 492}},
      {"Done", helpSCREEN.buttons[HelpScreen::kDone].bounds, {390, 324, 420, 404}},
      {"mail, 64 by 24", helpSCREEN.emailButton.bounds, {391, 72, 415, 136}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(c.shown.left, c.expected.left);
    EXPECT_EQ(c.shown.top, c.expected.top);
    EXPECT_EQ(c.shown.right, c.expected.right);
    EXPECT_EQ(c.shown.bottom, c.expected.bottom);
  }
  helpSCREEN.Dispose();
  helpSCREEN.Close();
}

TEST_F(ScreenPanelsTest, HelpMailButtonWritesToSupport) {
  helpSCREEN.Open();
  Place(helpSCREEN.emailButton, 100, 400);
  Click(helpSCREEN, helpSCREEN.emailButton.bounds);
  EXPECT_EQ(openedCount, 1);
  EXPECT_EQ(openedURL.rfind("mailto:", 0), 0u);
  EXPECT_NE(openedURL.find("?subject=Halvane%20Support"), std::string::npos);
  EXPECT_TRUE(helpSCREEN.IsOpen());
}

TEST_F(ScreenPanelsTest, HelpDoneClosesAndForgetsTheFirstPlay) {
  PREFS.firstPlay = 1;
  helpSCREEN.Open();
  Place(helpSCREEN.buttons[HelpScreen::kDone], 200, 400);
  Click(helpSCREEN, helpSCREEN.buttons[HelpScreen::kDone].bounds);
  EXPECT_FALSE(helpSCREEN.IsOpen());
  EXPECT_EQ(PREFS.firstPlay, 0);
}

TEST_F(ScreenPanelsTest, EachPanelDrawsFirstADarkeningOfTheWholePicture) {
  Qualify(7000, 0);
  OpenInput(0, "Al");
  OpenConfirm(kQuitQuestion, kConfirmQuit);
  helpSCREEN.Open();
  aboutSCREEN.Open();
  struct Case {
    ScreenGL* screen;
    float alpha;
  };
  const Case cases[] = {
      {&enterNameSCREEN[0], 0.5f}, {&confirmSCREEN, 0.5f}, {&helpSCREEN, 0.75f}, {&aboutSCREEN, 0.5f}};
  for (const Case& c : cases) {
    rec.draws.clear();
    c.screen->Draw();
    ASSERT_FALSE(rec.draws.empty());
    EXPECT_EQ(rec.draws[0].image, &pixelIMAGE);
    EXPECT_FLOAT_EQ(rec.draws[0].alpha, c.alpha);
    EXPECT_FLOAT_EQ(rec.draws[0].red, 0.0f);
    EXPECT_FLOAT_EQ(rec.draws[0].rect.right - rec.draws[0].rect.left, 640.0f);
  }
}

// ------------------------------------------------------------------- about

TEST_F(ScreenPanelsTest, AboutFreezesTheGameUntilAClick) {
  gameFREEZE = 0;
  aboutSCREEN.Open();
  EXPECT_EQ(gameFREEZE, 1);
  Key(aboutSCREEN, keycode::kReturn, keychar::kReturn);  // keys do not close it
  EXPECT_TRUE(aboutSCREEN.IsOpen());
  Click(aboutSCREEN, Rect{10, 10, 20, 20});
  EXPECT_FALSE(aboutSCREEN.IsOpen());
  EXPECT_EQ(gameFREEZE, 0);
}

TEST_F(ScreenPanelsTest, AboutCreditNamesTheVersion) {
  EXPECT_EQ(AboutCreditLine1("1.2.3").rfind("Version 1.2.3", 0), 0u);
}

}  // namespace
