// The SDL event platform under a real X server: events pushed into SDL's
// queue come back through GetEvent as the engine's event records, and the
// key and button state follow them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/DialogSurface.h"
#include "platform/KeyCodes.h"
#include "platform/SDLEventPlatform.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "shell/KeyState.h"
#include "support/DisplayCheck.h"
#include "support/LetterKeys.h"
#include "support/Poll.h"

namespace {

// What the display holds, as the tests set it: the keys they push into SDL's
// queue are not held on the X server.
UInt8 displayKeys[16];
bool displayAnswers = true;
bool ReadTestDisplayKeys(UInt8 map[16]) {
  std::copy(displayKeys, displayKeys + 16, map);
  return displayAnswers;
}
void DisplayHolds(const std::vector<UInt8>& codes) {
  std::fill(displayKeys, displayKeys + 16, 0);
  for (UInt8 code : codes) displayKeys[code >> 3] |= UInt8(1 << (code & 7));
}
// The same for the button: the tests' buttons are not held on the X server.
bool displayButton = false;
bool ReadTestDisplayButton(bool* held) {
  *held = displayButton;
  return displayAnswers;
}

class SDLEventPump : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEventPlatform(&SDLPlatform());
    displayBefore_ = SetDisplayKeysReader(ReadTestDisplayKeys);
    displayButtonBefore_ = SetDisplayButtonReader(ReadTestDisplayButton);
    DisplayHolds({});
    displayButton = false;
    displayAnswers = true;
    // Hidden, so that the X server's own focus changes (other tests' windows
    // come and go under the pointer) never reach it: the tests push their own.
    window_ =
        SDL_CreateWindow("Halvane events", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_HIDDEN);
    if (!window_) {
      ReportNoDisplay(std::string("no window: ") + SDL_GetError());
      return;
    }
    SetSDLEventWindow(PlatformWindowOfSDL(window_));
    // Let the window system's own events (exposure, focus, motion) go by:
    // pump until a few rounds in a row bring none.
    int quiet = 0;
    PollUntil([&] { return (quiet = GetEvent(0, nullptr) ? 0 : quiet + 1) >= 10; });
    FlushEvents(everyEvent, 0);
    FlushKeyState();
    id_ = SDL_GetWindowID(window_);
  }

  void TearDown() override {
    SetDisplayKeysReader(displayBefore_);
    SetDisplayButtonReader(displayButtonBefore_);
    SetSDLEventWindow(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    APPL = ApplInfo();
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  void PushKey(Uint32 type, SDL_Scancode scancode, Uint32 window = 0, bool repeat = false) {
    SDL_Event e{};
    e.key.type = type;
    e.key.windowID = window ? window : id_;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    Push(e);
  }

  void PushButton(Uint32 type, int x, int y, Uint32 window = 0) {
    SDL_Event e{};
    e.button.type = type;
    e.button.windowID = window ? window : id_;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }

  void PushWindowEvent(Uint8 event, Uint32 window = 0) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = window ? window : id_;
    e.window.event = event;
    Push(e);
  }

  // Pumps until an event of the class arrives (or the poll gives up); other
  // events the X server sends meanwhile are passed over.
  bool Expect(UInt16 what) {
    return PollUntil([&] { return GetEvent(0, nullptr) && theEVENT.what == what; });
  }

  // A loss of the focus is told as a suspend, and its coming back as a resume.
  void ExpectALossToSuspendAndTheGainToResume() {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(Expect(osEvt));
    EXPECT_EQ(theEVENT.message, 0x01000000u);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Expect(osEvt));
    EXPECT_EQ(theEVENT.message, 0x01000001u);
  }

  // Pumps for longer than a focus loss takes to count as a suspend; answers
  // whether a suspend or resume came.
  bool SuspendOrResumeWithin(Uint32 ms) {
    bool seen = false;
    const Uint64 until = SDL_GetTicks64() + ms;
    do {
      if (GetEvent(0, nullptr) && theEVENT.what == osEvt) seen = true;
      SDL_Delay(1);
    } while (SDL_GetTicks64() < until);
    return seen;
  }

  SDL_Window* window_ = nullptr;
  Uint32 id_ = 0;
  DisplayKeysReader displayBefore_ = nullptr;
  DisplayButtonReader displayButtonBefore_ = nullptr;
};

TEST_F(SDLEventPump, KeysComeBackAsKeyEventsWithOurCodes) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  ASSERT_TRUE(Expect(keyDown));
  EXPECT_EQ(theEVENT.message, (0u << 8) | 'a');
  EXPECT_EQ(theEVENT.modifiers, cmdKey);
  EXPECT_TRUE(KeyDown(keycode::kA));
  EXPECT_TRUE(KeyDown(kKeyCommand));
  EXPECT_TRUE(KeyState(keycode::kA));

  PushKey(SDL_KEYUP, SDL_SCANCODE_A);
  PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
  ASSERT_TRUE(Expect(keyUp));
  GetEvent(0, nullptr);
  EXPECT_FALSE(KeyDown(keycode::kA));
  EXPECT_FALSE(KeyDown(kKeyCommand));
  EXPECT_FALSE(KeyState(keycode::kA));

  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Expect(keyDown));
  EXPECT_EQ(theEVENT.message, (UInt32(keycode::kReturn) << 8) | keychar::kReturn);
  PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Expect(keyUp));
}

TEST_F(SDLEventPump, MouseButtonAndMotionComeBackInGlobalCoordinates) {
  int wx, wy;
  SDL_GetWindowPosition(window_, &wx, &wy);
  PushButton(SDL_MOUSEBUTTONDOWN, 10, 20);
  ASSERT_TRUE(Expect(mouseDown));
  EXPECT_EQ(theEVENT.where.h, wx + 10);
  EXPECT_EQ(theEVENT.where.v, wy + 20);
  EXPECT_TRUE(Button());
  SInt16 h, v;
  EXPECT_TRUE(ClickEvent(&h, &v));
  EXPECT_EQ(h, 10);
  EXPECT_EQ(v, 20);
  PushButton(SDL_MOUSEBUTTONUP, 10, 20);
  ASSERT_TRUE(Expect(mouseUp));
  EXPECT_FALSE(Button());
  EXPECT_TRUE(GetMouseState());
  EXPECT_FALSE(GetMouseState());

  GetMouseDelta();
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.windowID = id_;
  e.motion.x = 30;
  e.motion.y = 40;
  e.motion.xrel = 7;
  e.motion.yrel = -3;
  Push(e);
  GetEvent(0, nullptr);
  Point d = GetMouseDelta();
  EXPECT_EQ(d.h, 7);
  EXPECT_EQ(d.v, -3);
}

TEST_F(SDLEventPump, CloseButtonFocusAndQuit) {
  static int closes;
  closes = 0;
  APPL.gameWindow = 1;
  APPL.customEvents = [] { closes += closeBoxEVENT; };
  // Clicks count only in the front process; a late focus change from the
  // X server must not decide the outcome.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Expect(osEvt));
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  ASSERT_TRUE(Expect(mouseDown));
  HandleEvents();
  EXPECT_EQ(closes, 1);

  // A loss that lasts is a suspend, once it has lasted a moment.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  GetEvent(0, nullptr);
  EXPECT_TRUE(IsFrontProcess());
  ASSERT_TRUE(Expect(osEvt));
  EXPECT_EQ(theEVENT.message, 0x01000000u);
  EXPECT_FALSE(IsFrontProcess());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Expect(osEvt));
  EXPECT_EQ(theEVENT.message, 0x01000001u);
  EXPECT_TRUE(IsFrontProcess());

  applQUIT = 0;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  ASSERT_TRUE(Expect(kHighLevelEvent));
  EXPECT_EQ(applQUIT, 1);
  applQUIT = 0;
}

// The window manager passes the focus around when a window is mapped or goes
// full screen, and the program's own hiding of its window takes the focus
// away until the window shows again: neither is the user leaving.
TEST_F(SDLEventPump, PassingFocusLossesAreNoSuspend) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Expect(osEvt));

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(SuspendOrResumeWithin(600)) << "a loss taken back at once";
  EXPECT_TRUE(IsFrontProcess());

  NoteWindowHiddenByProgram(PlatformWindowOfSDL(window_));
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(SuspendOrResumeWithin(600)) << "the program's own hiding";
  EXPECT_TRUE(IsFrontProcess());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(SuspendOrResumeWithin(50)) << "the focus coming back after the program's hiding";

  // A hide that takes no focus away: the next loss is the user's.
  NoteWindowHiddenByProgram(PlatformWindowOfSDL(window_));
  GetEvent(0, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectALossToSuspendAndTheGainToResume());

  // Afterwards a real loss is a suspend again.
  ExpectALossToSuspendAndTheGainToResume();
}

// The focus passing between the game window and a dialog's window of the
// program, in either order of the two events, is no switch to another
// application; leaving every window of the program is.
TEST_F(SDLEventPump, TheFocusCountsForEveryWindowOfTheProgram) {
  SDL_Window* dialog = SDL_CreateWindow("Halvane dialog", 0, 0, 100, 60, SDL_WINDOW_HIDDEN);
  ASSERT_NE(dialog, nullptr) << SDL_GetError();
  const Uint32 game = id_, other = SDL_GetWindowID(dialog);
  struct Step {
    Uint8 event;
    Uint32 window;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool suspends;
  } cases[] = {
      {"to the dialog", {{SDL_WINDOWEVENT_FOCUS_LOST, game}, {SDL_WINDOWEVENT_FOCUS_GAINED, other}}, false},
      {"to the dialog, the game's loss late",
       {{SDL_WINDOWEVENT_FOCUS_GAINED, other}, {SDL_WINDOWEVENT_FOCUS_LOST, game}},
       false},
      {"to the dialog and back to the game as the dialog goes",
       {{SDL_WINDOWEVENT_FOCUS_LOST, game},
        {SDL_WINDOWEVENT_FOCUS_GAINED, other},
        {SDL_WINDOWEVENT_FOCUS_LOST, other},
        {SDL_WINDOWEVENT_FOCUS_GAINED, game}},
       false},
      {"away from the dialog",
       {{SDL_WINDOWEVENT_FOCUS_LOST, game}, {SDL_WINDOWEVENT_FOCUS_GAINED, other}, {SDL_WINDOWEVENT_FOCUS_LOST, other}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetSDLEventWindow(PlatformWindowOfSDL(window_));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Expect(osEvt));
    for (const Step& step : c.steps) PushWindowEvent(step.event, step.window);
    EXPECT_EQ(SuspendOrResumeWithin(600), c.suspends);
    EXPECT_EQ(IsFrontProcess(), !c.suspends);
  }
  SDL_DestroyWindow(dialog);
}

// A key reaches only the focused window: typed at the window while the
// program counts itself away, it brings the program back before it is
// taken, and the focus event that follows changes nothing.
TEST_F(SDLEventPump, AKeyBeforeTheFocusEventResumesAndIsServed) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Expect(osEvt));
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(Expect(osEvt));
  ASSERT_EQ(theEVENT.message, 0x01000000u);
  ASSERT_FALSE(IsFrontProcess());

  PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  PushKey(SDL_KEYUP, SDL_SCANCODE_A);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Expect(osEvt));
  EXPECT_EQ(theEVENT.message, 0x01000001u);
  EXPECT_TRUE(IsFrontProcess());
  ASSERT_TRUE(Expect(keyDown)) << "the key typed as the focus came back";
  EXPECT_EQ(EventKey(nullptr, nullptr), 0) << "the A key's code";
  ASSERT_TRUE(Expect(keyUp));
  // The late focus event brings at most a second resume.
  SuspendOrResumeWithin(300);
  EXPECT_TRUE(IsFrontProcess());

  // A key while the loss is still settling only ends the wait for it.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
  ASSERT_TRUE(Expect(keyDown));
  EXPECT_FALSE(SuspendOrResumeWithin(600)) << "the key showed the focus back";
  EXPECT_TRUE(IsFrontProcess());
  PushKey(SDL_KEYUP, SDL_SCANCODE_B);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Expect(keyUp));
}

// A dialog's own loop takes the events from SDL's queue while it is up. A
// key, a modifier or the button let go meanwhile, wherever the release
// lands, is let go in the game; what was pressed during the dialog stays the
// dialog's, its repeats and release after it included; what was held
// throughout stays held, though SDL lets every held key go as the focus
// leaves the game window for the dialog's: once the dialog goes, the keys
// are as the display holds them. So is the button, whose release outside
// the program's windows SDL never gives; the click SDL then gives only half
// of reaches the game whole.
TEST_F(SDLEventPump, ReleasesDuringADialogReachTheGameAndItsPressesStayItsOwn) {
  SDL_Window* dialogWindow = SDL_CreateWindow("Halvane dialog", 0, 0, 100, 60, SDL_WINDOW_HIDDEN);
  ASSERT_NE(dialogWindow, nullptr) << SDL_GetError();
  WindowRecord dialog{PlatformWindowOfSDL(dialogWindow), nullptr, 0};
  const Uint32 game = id_, own = SDL_GetWindowID(dialogWindow);
  struct Input {
    Uint32 type;
    SDL_Scancode key;
    Uint32 window;
    bool repeat;
    Uint8 windowEvent = 0;  // of SDL_WINDOWEVENT
  };
  const Input leftDown{SDL_KEYDOWN, SDL_SCANCODE_LEFT, game, false};
  const Input ctrlDown{SDL_KEYDOWN, SDL_SCANCODE_LCTRL, game, false};
  const Input qDown{SDL_KEYDOWN, SDL_SCANCODE_Q, game, false}, qUp{SDL_KEYUP, SDL_SCANCODE_Q, game, false};
  const Input returnDown{SDL_KEYDOWN, SDL_SCANCODE_RETURN, own, false};
  // What SDL gives as the dialog's window takes the focus with Left held:
  // its own release of Left, then the focus changes; and as the dialog goes.
  const std::vector<Input> sdlLetsLeftGoAtTheFocusChanges = {
      {SDL_KEYUP, SDL_SCANCODE_LEFT, game, false},
      {SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, game, false, SDL_WINDOWEVENT_FOCUS_LOST},
      {SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, own, false, SDL_WINDOWEVENT_FOCUS_GAINED},
      {SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, own, false, SDL_WINDOWEVENT_FOCUS_LOST},
      {SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, game, false, SDL_WINDOWEVENT_FOCUS_GAINED}};
  const Input pressOnGame{SDL_MOUSEBUTTONDOWN, SDL_SCANCODE_UNKNOWN, game, false};
  const Input releaseOnGame{SDL_MOUSEBUTTONUP, SDL_SCANCODE_UNKNOWN, game, false};
  // The dialog's focus ends SDL's hold on the pointer: a release outside the
  // program's windows reaches none of them, and SDL, which still holds the
  // button then, drops the next press on the game window. Of that click SDL
  // gives only the release; of a drag, moves and then the release.
  const Input moveOnGame{SDL_MOUSEMOTION, SDL_SCANCODE_UNKNOWN, game, false};
  const Input releaseOnDialog{SDL_MOUSEBUTTONUP, SDL_SCANCODE_UNKNOWN, own, false};
  const Input moveOnDialog{SDL_MOUSEMOTION, SDL_SCANCODE_UNKNOWN, own, false};
  const struct {
    const char* what;
    std::vector<Input> before, during, after;
    UInt8 key;  // the key number looked at afterwards
    bool held;
    std::vector<UInt16> eventsAfter;       // key and button events the game gets after the dialog
    std::vector<UInt8> displayHolds = {};  // as the dialog goes
    bool displayTells = true;
    // The display's button as the dialog first waits, and from then on.
    bool displayHoldsButton = false, displayHoldsButtonAfter = false;
    std::vector<Input> atDialog = {};                // once the dialog has waited
    std::vector<DialogInput::Kind> dialogGets = {};  // the presses and releases the dialog gets
    std::vector<Input> asItGoes = {};                // still in the queue as the dialog goes
  } cases[] = {
      {"Left let go at the dialog",
       {leftDown},
       {{SDL_KEYUP, SDL_SCANCODE_LEFT, own, false}},
       {},
       keycode::kLeftArrow,
       false,
       {}},
      {"Left let go at the game window",
       {leftDown},
       {{SDL_KEYUP, SDL_SCANCODE_LEFT, game, false}},
       {},
       keycode::kLeftArrow,
       false,
       {}},
      {"Left held throughout",
       {leftDown},
       {{SDL_KEYDOWN, SDL_SCANCODE_LEFT, own, true}},
       {},
       keycode::kLeftArrow,
       true,
       {},
       {keycode::kLeftArrow}},
      {"Left held throughout, SDL letting it go at the focus change",
       {leftDown},
       sdlLetsLeftGoAtTheFocusChanges,
       {},
       keycode::kLeftArrow,
       true,
       {},
       {keycode::kLeftArrow}},
      {"Left let go at the dialog after SDL let it go at the focus change",
       {leftDown},
       sdlLetsLeftGoAtTheFocusChanges,
       {},
       keycode::kLeftArrow,
       false,
       {},
       {}},
      {"Left held throughout, the display not telling",
       {leftDown},
       {{SDL_KEYDOWN, SDL_SCANCODE_LEFT, own, true}},
       {},
       keycode::kLeftArrow,
       true,
       {},
       {},
       false},
      {"Ctrl let go, then a plain Q",
       {ctrlDown},
       {{SDL_KEYUP, SDL_SCANCODE_LCTRL, own, false}},
       {qDown, qUp},
       kKeyCommand,
       false,
       {keyDown, keyUp}},
      {"the button let go", {pressOnGame}, {releaseOnGame}, {}, kKeyMouseButton, false, {}},
      {"the button let go outside the program's windows", {pressOnGame}, {}, {}, kKeyMouseButton, false, {}},
      {"the button let go outside, then a click on the game window",
       {pressOnGame},
       {},
       {releaseOnGame},
       kKeyMouseButton,
       false,
       {mouseDown, mouseUp}},
      {"the button let go outside, then a drag on the game window",
       {pressOnGame},
       {},
       {moveOnGame},
       kKeyMouseButton,
       true,
       {mouseDown},
       {},
       true,
       false,
       true},
      {"the button held throughout", {pressOnGame}, {}, {}, kKeyMouseButton, true, {}, {}, true, true, true},
      {"the button let go at the game window as the dialog goes",
       {pressOnGame},
       {},
       {},
       kKeyMouseButton,
       false,
       {mouseUp},
       {},
       true,
       true,
       true,
       {},
       {},
       {releaseOnGame}},
      {"the button let go outside once the dialog waits",
       {pressOnGame},
       {},
       {},
       kKeyMouseButton,
       false,
       {},
       {},
       true,
       true,
       false},
      {"the button let go outside, then a click at the dialog",
       {pressOnGame},
       {},
       {},
       kKeyMouseButton,
       false,
       {},
       {},
       true,
       false,
       false,
       {releaseOnDialog},
       {DialogInput::MouseDown, DialogInput::MouseUp}},
      {"the button let go outside, then a drag at the dialog",
       {pressOnGame},
       {},
       {},
       kKeyMouseButton,
       false,
       {},
       {},
       true,
       false,
       true,
       {moveOnDialog},
       {DialogInput::MouseDown}},
      {"the button held throughout, let go at the dialog",
       {pressOnGame},
       {},
       {},
       kKeyMouseButton,
       false,
       {},
       {},
       true,
       true,
       false,
       {releaseOnDialog},
       {DialogInput::MouseUp}},
      {"the button held throughout, the display not telling",
       {pressOnGame},
       {},
       {},
       kKeyMouseButton,
       true,
       {},
       {},
       false},
      {"Return pressed at the dialog, repeated and let go after it",
       {},
       {returnDown},
       {{SDL_KEYDOWN, SDL_SCANCODE_RETURN, game, true}, {SDL_KEYUP, SDL_SCANCODE_RETURN, game, false}},
       keycode::kReturn,
       false,
       {}},
      {"Ctrl pressed during the dialog, then Q",
       {},
       {{SDL_KEYDOWN, SDL_SCANCODE_LCTRL, own, false}},
       {qDown, qUp},
       kKeyCommand,
       false,
       {keyDown, keyUp}},
      {"the button pressed at the dialog, let go after it",
       {},
       {{SDL_MOUSEBUTTONDOWN, SDL_SCANCODE_UNKNOWN, own, false}},
       {releaseOnGame},
       kKeyMouseButton,
       false,
       {},
       {},
       true,
       false,
       false,
       {},
       {DialogInput::MouseDown}},
      {"X pressed at the dialog, repeated after it with its text behind a new A",
       {},
       {{SDL_KEYDOWN, SDL_SCANCODE_X, own, false}},
       {{SDL_KEYDOWN, SDL_SCANCODE_A, game, false},
        {SDL_KEYDOWN, SDL_SCANCODE_X, game, true},
        {SDL_TEXTINPUT, SDL_SCANCODE_X, game, false},
        {SDL_KEYUP, SDL_SCANCODE_X, game, false}},
       0,
       true,
       {keyDown}},
      {"Return pressed and let go at the dialog, then pressed again",
       {},
       {returnDown, {SDL_KEYUP, SDL_SCANCODE_RETURN, own, false}},
       {{SDL_KEYDOWN, SDL_SCANCODE_RETURN, game, false}},
       keycode::kReturn,
       true,
       {keyDown}},
  };
  // Pumps until the queue stays empty; the key and button events it gave.
  auto pumpAll = [] {
    std::vector<EventRecord> events;
    int quiet = 0;
    PollUntil([&] {
      if (!GetEvent(0, nullptr)) return ++quiet >= 5;
      quiet = 0;
      if (theEVENT.what >= mouseDown && theEVENT.what <= autoKey) events.push_back(theEVENT);
      return false;
    });
    return events;
  };
  auto push = [&](const std::vector<Input>& inputs) {
    for (const Input& i : inputs) {
      if (i.type == SDL_WINDOWEVENT) {
        PushWindowEvent(i.windowEvent, i.window);
      } else if (i.type == SDL_KEYDOWN || i.type == SDL_KEYUP) {
        PushKey(i.type, i.key, i.window, i.repeat);
      } else if (i.type == SDL_TEXTINPUT) {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        e.text.windowID = i.window;
        e.text.text[0] = char(SDL_GetKeyFromScancode(i.key));
        Push(e);
      } else if (i.type == SDL_MOUSEMOTION) {
        SDL_Event e{};
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.windowID = i.window;
        e.motion.x = e.motion.y = 6;
        Push(e);
      } else {
        PushButton(i.type, 5, 5, i.window);
        if (i.type == SDL_MOUSEBUTTONUP) displayButton = false;  // let go on the display too
      }
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    push(c.before);
    pumpAll();
    push(c.during);
    DisplayHolds(c.displayHolds);
    displayButton = c.displayHoldsButton;
    displayAnswers = c.displayTells;
    std::vector<DialogInput::Kind> dialogGot;
    auto dialogWaits = [&] {
      DialogInput input;
      while (NextDialogInput(&dialog, &input))
        if (input.kind == DialogInput::MouseDown || input.kind == DialogInput::MouseUp) dialogGot.push_back(input.kind);
    };
    dialogWaits();
    displayButton = c.displayHoldsButtonAfter;
    push(c.atDialog);
    dialogWaits();
    EXPECT_EQ(dialogGot, c.dialogGets);
    push(c.asItGoes);
    TakeBackFocus(nullptr);
    EndDialogInput();
    push(c.after);
    const std::vector<EventRecord> after = pumpAll();
    std::vector<UInt16> whats;
    for (const EventRecord& r : after) {
      whats.push_back(r.what);
      EXPECT_EQ(r.modifiers, 0) << "event " << r.what << " message " << std::hex << r.message;
      if (r.what == keyDown) {
        EXPECT_EQ(r.message & 0xFF, keyToChar[(r.message >> 8) & 0x7F]) << "the character of key " << (r.message >> 8);
      }
    }
    EXPECT_EQ(whats, c.eventsAfter);
    EXPECT_EQ(c.key == kKeyMouseButton ? Button() : KeyDown(c.key), c.held);
    const bool first = KeyState(c.key);
    EXPECT_EQ(first && KeyState(c.key), c.held) << "the counts of key " << int(c.key);
    // Nothing of this case is left for the next.
    push({{SDL_KEYUP, SDL_SCANCODE_LEFT, game, false},
          {SDL_KEYUP, SDL_SCANCODE_A, game, false},
          {SDL_KEYUP, SDL_SCANCODE_RETURN, game, false},
          {SDL_KEYUP, SDL_SCANCODE_LCTRL, game, false},
          releaseOnGame});
    pumpAll();
    FlushKeyState();
    DisplayHolds({});
    displayButton = false;
    displayAnswers = true;
  }
  SDL_DestroyWindow(dialogWindow);
}

}  // namespace
