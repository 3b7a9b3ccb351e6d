// Keys held, let go and pressed around a dialog, or while a window of
// another program holds the focus a moment, as the X server gives them
// (XTest on the keyboard of an X server of the test's own, windows of
// SDL's, the focus moved as a window manager moves it): SDL lets every held
// key go as the focus leaves the game window, gives back only the modifiers
// as it comes back, and drops the release of a key it counts let go. The
// key map follows the keyboard all the same. The
// keyboard is the test's alone: on an X server shared with other tests,
// their windows would take the focus, and the keys with it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DialogSurface.h"
#include "platform/EventPlatform.h"
#include "platform/KeyCodes.h"
#include "platform/SDLEventPlatform.h"
#include "support/Poll.h"
#include "support/TempFolder.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/Process.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// The display's own key reader, counted: it is asked only while a key is
// held as it holds it.
DisplayKeysReader displayReader = nullptr;
int displayAsked = 0;
bool CountedDisplayKeys(UInt8 map[16]) {
  ++displayAsked;
  return displayReader(map);
}

struct TakenKey {
  PlatformEvent::Kind kind;
  UInt8 code;
  bool operator==(const TakenKey&) const = default;
};

void PrintTo(const TakenKey& k, std::ostream* out) {
  *out << (k.kind == PlatformEvent::KeyDown ? "down "
           : k.kind == PlatformEvent::KeyUp ? "up "
                                            : "other ")
       << int(k.code);
}

class KeysAroundADialog : public ::testing::Test {
 protected:
  // One X server for the test program, with no window manager: SDL opens
  // its display once.
  static void SetUpTestSuite() {
    server = new e2e::ChildProcess;
    folder = new TempFolder;
    const std::string display = e2e::StartXServer(*server, *folder, "800x600x24");
    setenv("DISPLAY", display.c_str(), 1);
    keyboard = XOpenDisplay(display.c_str());
    SetEventPlatform(&SDLPlatform());
  }
  static void TearDownTestSuite() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (keyboard) XCloseDisplay(keyboard);
    delete server;
    delete folder;
  }

  // Each case starts with a game window that has the focus, and ends with
  // every key let go and the windows closed.
  void Begin() {
    current = this;
    ASSERT_NE(keyboard, nullptr) << "no private X server";
    displayReader = SetDisplayKeysReader(CountedDisplayKeys);
    game_ = SDL_CreateWindow("Halvane keys", 0, 0, 160, 120, SDL_WINDOW_SHOWN);
    ASSERT_NE(game_, nullptr) << SDL_GetError();
    gameRecord_.platform = PlatformWindowOfSDL(game_);
    SetSDLEventWindow(gameRecord_.platform);
    ASSERT_TRUE(GiveFocus(game_)) << "the game window did not get the focus";
    Drain();
    // The focus coming to the game window asked once.
    displayAsked = 0;
  }

  void End() {
    for (const std::string& key : std::vector<std::string>(held_)) Key(key, false);
    Drain();
    SetDisplayKeysReader(displayReader);
    SetSDLEventWindow(nullptr);
    if (dialog_) SDL_DestroyWindow(dialog_);
    if (game_) SDL_DestroyWindow(game_);
    dialog_ = game_ = nullptr;
    if (other_) XDestroyWindow(keyboard, other_);
    other_ = 0;
    XSync(keyboard, False);
    dialogUp_ = false;
    Drain();
    taken_.clear();
    dialogKeys_.clear();
  }

 public:
  // The cases.
  void AKeyHeldThroughADialogIsLetGoWhenLetGoAfterIt();
  void ReturnThatAnsweredADialogIsLetGoWhenLetGoAfterIt();
  void AKeyLetGoDuringADialogIsLetGo();
  void AKeyHeldThroughAnotherWindowsBriefFocusIsHeld();

 protected:
  static unsigned long XWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
  }

  // Moves the keyboard focus to the window once it shows, as a window
  // manager does, and pumps until SDL has it there.
  static bool GiveFocus(SDL_Window* window) {
    const ::Window x = XWindow(window);
    XWindowAttributes seen{};
    if (!x || !PollUntil([&] { return XGetWindowAttributes(keyboard, x, &seen) && seen.map_state == IsViewable; }))
      return false;
    XSetInputFocus(keyboard, x, RevertToNone, CurrentTime);
    XSync(keyboard, False);
    return PollUntil([&] { return SDL_GetKeyboardFocus() == window; }, [&] { Pump(); });
  }

  // The keyboard, as a person's hands on it (keys by their X names).
  void Key(const std::string& key, bool down) {
    XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, XStringToKeysym(key.c_str())), down ? True : False,
                      CurrentTime);
    XSync(keyboard, False);
    if (down)
      held_.push_back(key);
    else
      std::erase(held_, key);
  }

  // The program's pump: the queue's key presses and releases are taken.
  static void Pump() { current->PumpOnce(); }
  void PumpOnce() {
    if (dialogUp_) {
      DialogInput input;
      while (NextDialogInput(&dialogRecord_, &input))
        if (input.kind == DialogInput::Key) dialogKeys_.push_back(input.charCode);
      return;
    }
    PlatformEvent e;
    while (NextPlatformEvent(&e))
      if (e.kind == PlatformEvent::KeyDown || e.kind == PlatformEvent::KeyUp) taken_.push_back({e.kind, e.keyCode});
  }
  // Pumps until a few rounds in a row bring nothing.
  void Drain() {
    int quiet = 0;
    PollUntil([&] {
      const size_t before = taken_.size();
      Pump();
      quiet = taken_.size() == before && PendingPlatformEvents() == 0 ? quiet + 1 : 0;
      return quiet >= 5;
    });
  }

  static bool Held(UInt8 code) {
    UInt8 map[16];
    Platform().GetKeys(map);
    return (map[code >> 3] & (1 << (code & 7))) != 0;
  }
  // Pumps until the key map holds the key so, or the poll gives up.
  bool Becomes(UInt8 code, bool held) {
    return PollUntil([&] { return Held(code) == held; }, [&] { Pump(); });
  }

  // A dialog's window takes the focus; its loop takes the input meanwhile.
  void OpenDialog() {
    dialog_ = SDL_CreateWindow("Halvane dialog", 200, 0, 100, 60, SDL_WINDOW_SHOWN);
    ASSERT_NE(dialog_, nullptr) << SDL_GetError();
    dialogRecord_.platform = PlatformWindowOfSDL(dialog_);
    dialogUp_ = true;
    ASSERT_TRUE(GiveFocus(dialog_)) << "the dialog did not get the focus";
  }

  // The dialog goes, as a dialog of the program goes: its window closes,
  // the focus is handed back to the game window, the dialog's input ends.
  void CloseDialog() {
    SDL_DestroyWindow(dialog_);
    dialog_ = nullptr;
    dialogUp_ = false;
    // The focus goes back to the game window, as the window manager hands it back.
    XSetInputFocus(keyboard, XWindow(game_), RevertToNone, CurrentTime);
    XSync(keyboard, False);
    TakeBackFocus(&gameRecord_);
    EndDialogInput();
    ASSERT_TRUE(GiveFocus(game_)) << "the game window did not get the focus back";
  }

  static inline e2e::ChildProcess* server = nullptr;
  static inline TempFolder* folder = nullptr;
  static inline Display* keyboard = nullptr;
  static inline KeysAroundADialog* current = nullptr;
  SDL_Window* game_ = nullptr;
  SDL_Window* dialog_ = nullptr;
  ::Window other_ = 0;  // a window of another program's
  WindowRecord gameRecord_{nullptr, nullptr, 0};
  WindowRecord dialogRecord_{nullptr, nullptr, 0};
  bool dialogUp_ = false;
  std::vector<std::string> held_;
  std::vector<TakenKey> taken_;
  std::vector<UInt8> dialogKeys_;
};

// Left held into a dialog and let go once the dialog has gone: held after
// the dialog for as long as the keyboard holds it, let go as it lets go,
// though SDL gives no release.
void KeysAroundADialog::AKeyHeldThroughADialogIsLetGoWhenLetGoAfterIt() {
  Key("Left", true);
  ASSERT_TRUE(Becomes(keycode::kLeftArrow, true)) << "the press of Left never came";
  EXPECT_EQ(displayAsked, 0) << "the display is asked with no key held as it holds it";
  OpenDialog();
  if (HasFatalFailure()) return;
  // SDL lets Left go as the focus leaves the game window.
  ASSERT_TRUE(Becomes(keycode::kLeftArrow, false)) << "SDL did not let Left go at the focus change";
  CloseDialog();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Held(keycode::kLeftArrow)) << "Left, held through the dialog, is not held after it";
  Drain();
  EXPECT_TRUE(Held(keycode::kLeftArrow)) << "Left is let go while the keyboard still holds it";

  Key("Left", false);
  EXPECT_TRUE(Becomes(keycode::kLeftArrow, false)) << "Left, let go after the dialog, is still held";
  // Nothing more is asked of the display once SDL's count and the keyboard agree.
  const int asked = displayAsked;
  Drain();
  EXPECT_EQ(displayAsked, asked) << "the display is still asked with no key held as it holds it";
  EXPECT_EQ(taken_, (std::vector<TakenKey>{{PlatformEvent::KeyDown, keycode::kLeftArrow}}));

  // Pressed again, Left comes as a press and a release.
  taken_.clear();
  Key("Left", true);
  EXPECT_TRUE(Becomes(keycode::kLeftArrow, true));
  Key("Left", false);
  EXPECT_TRUE(Becomes(keycode::kLeftArrow, false));
  Drain();
  EXPECT_EQ(taken_, (std::vector<TakenKey>{{PlatformEvent::KeyDown, keycode::kLeftArrow},
                                           {PlatformEvent::KeyUp, keycode::kLeftArrow}}));
}

// Return that answered the dialog and is let go after it: the game's key map
// lets it go, and the next press of Return is a press.
void KeysAroundADialog::ReturnThatAnsweredADialogIsLetGoWhenLetGoAfterIt() {
  OpenDialog();
  if (HasFatalFailure()) return;
  Key("Return", true);
  ASSERT_TRUE(PollUntil([&] { return !dialogKeys_.empty(); }, [&] { Pump(); })) << "the dialog got no Return";
  EXPECT_EQ(dialogKeys_, std::vector<UInt8>{keychar::kReturn});
  CloseDialog();
  Drain();
  EXPECT_TRUE(taken_.empty()) << "the dialog's Return reached the game";

  Key("Return", false);
  EXPECT_TRUE(Becomes(keycode::kReturn, false)) << "Return, let go after the dialog, is still held";
  Key("Return", true);
  EXPECT_TRUE(Becomes(keycode::kReturn, true));
  Key("Return", false);
  EXPECT_TRUE(Becomes(keycode::kReturn, false));
  Drain();
  EXPECT_EQ(taken_, (std::vector<TakenKey>{{PlatformEvent::KeyDown, keycode::kReturn},
                                           {PlatformEvent::KeyUp, keycode::kReturn}}));
}

// A key held into the dialog and let go while it is up is let go in the game
// (SDL's own release at the focus change, and the display as it goes).
void KeysAroundADialog::AKeyLetGoDuringADialogIsLetGo() {
  Key("Left", true);
  ASSERT_TRUE(Becomes(keycode::kLeftArrow, true)) << "the press of Left never came";
  OpenDialog();
  if (HasFatalFailure()) return;
  Key("Left", false);
  Drain();
  CloseDialog();
  Drain();
  EXPECT_FALSE(Held(keycode::kLeftArrow));
  EXPECT_EQ(taken_, (std::vector<TakenKey>{{PlatformEvent::KeyDown, keycode::kLeftArrow}}));
}

// Left held while a window of another program takes the focus for a moment
// (less than counts as a switch away) and gives it back: SDL lets Left go
// as the focus goes and does not press it again as the focus comes back,
// but Left is held after it for as long as the keyboard holds it, and let
// go as the keyboard lets it go.
void KeysAroundADialog::AKeyHeldThroughAnotherWindowsBriefFocusIsHeld() {
  Key("Left", true);
  ASSERT_TRUE(Becomes(keycode::kLeftArrow, true)) << "the press of Left never came";
  other_ = XCreateSimpleWindow(keyboard, DefaultRootWindow(keyboard), 300, 0, 100, 60, 0, 0, 0);
  XMapWindow(keyboard, other_);
  XWindowAttributes seen{};
  ASSERT_TRUE(PollUntil([&] { return XGetWindowAttributes(keyboard, other_, &seen) && seen.map_state == IsViewable; }))
      << "the other window did not show";
  XSetInputFocus(keyboard, other_, RevertToNone, CurrentTime);
  XSync(keyboard, False);
  ASSERT_TRUE(Becomes(keycode::kLeftArrow, false)) << "SDL did not let Left go as the focus left";
  // The player's glance at the other window, the program pumping meanwhile.
  const auto glance = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  while (std::chrono::steady_clock::now() < glance) {
    Pump();
    SDL_Delay(5);
  }
  ASSERT_TRUE(GiveFocus(game_)) << "the game window did not get the focus back";
  EXPECT_TRUE(Held(keycode::kLeftArrow)) << "Left, held through the focus change, is not held after it";
  Drain();
  EXPECT_TRUE(Held(keycode::kLeftArrow)) << "Left is let go while the keyboard still holds it";

  Key("Left", false);
  EXPECT_TRUE(Becomes(keycode::kLeftArrow, false)) << "Left, let go after the focus came back, is still held";
  const int asked = displayAsked;
  Drain();
  EXPECT_EQ(displayAsked, asked) << "the display is still asked with no key held as it holds it";
  // SDL's release as the focus went is the game's one release.
  EXPECT_EQ(taken_, (std::vector<TakenKey>{{PlatformEvent::KeyDown, keycode::kLeftArrow},
                                           {PlatformEvent::KeyUp, keycode::kLeftArrow}}));
}

// The cases in turn, in one program on one X server: SDL opens its display
// once.
TEST_F(KeysAroundADialog, FollowTheKeyboard) {
  for (auto [what, run] : {std::pair{"a key held through a dialog and let go after it",
                                     &KeysAroundADialog::AKeyHeldThroughADialogIsLetGoWhenLetGoAfterIt},
                           std::pair{"Return that answered a dialog, let go after it",
                                     &KeysAroundADialog::ReturnThatAnsweredADialogIsLetGoWhenLetGoAfterIt},
                           std::pair{"a key let go during a dialog", &KeysAroundADialog::AKeyLetGoDuringADialogIsLetGo},
                           std::pair{"a key held while another window held the focus a moment",
                                     &KeysAroundADialog::AKeyHeldThroughAnotherWindowsBriefFocusIsHeld}}) {
    SCOPED_TRACE(what);
    Begin();
    if (!HasFatalFailure()) (this->*run)();
    End();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
