// The event platform's input state around the focus and the program's own
// dialogs, apart from the window system that feeds it: the key map and the
// button the game reads, whether the program is in front, and what of the
// input a dialog took belongs to it. The SDL platform (sdl/SDLEventPlatform.cpp)
// decodes SDL's events and window queries into the transitions below and
// posts the platform events they give; the display's answers (which keys
// and whether the button it holds now), the clock and the pointer come in
// through InputWorld, so every rule can be run without a display.
//
// States and transitions.
//
// The focus (focused, focusWindow, ownFocusLoss, suspendPending, lostAt,
// suspended):
// - in front: a window of the program holds the focus (focused). The focus
//   passed from one window of the program to another (the gain of the one
//   told before the loss of the other) never left it.
// - focus away, pending (suspendPending since lostAt): the program still
//   counts as in front. A gain within kFocusSettleMs ends it with nothing
//   told; once it has lasted that long, the end of a pump tells Suspend.
// - suspended (a Suspend told, no Resume since): a gain, or a key typed at a
//   window (keys reach only the focused one, and may come before the focus
//   event), tells Resume.
// - own loss (ownFocusLoss): the program hid its focused window itself; the
//   loss it brings, until the focus comes back, is neither a suspend nor,
//   at its end, a resume. A hide that took no focus away ends at the pump.
//
// The keys (keys, heldAsTheDisplayHolds, dialogKeys). SDL lets every held
// key go whenever the focus leaves the program's windows, gives back only
// the modifiers when it comes back, and then drops the release of a key it
// counts let go. So:
// - when the focus comes back from elsewhere, however long it was away, and
//   when a dialog goes, the keys are held as the display holds them now
//   (HoldWhatTheDisplayHolds); a key so held that SDL counts let go is
//   held as the display holds it (heldAsTheDisplayHolds);
// - at the end of each pump, while there are such keys and no dialog is
//   up, the display is asked, and those it has let go are let go
//   (LetGoWhatTheDisplayLetGo); a press or release of the key from SDL
//   ends its being held so (SDL tells of it again); its first press from
//   SDL is the display's repeat of it (held all along, with no release
//   seen), a KeyRepeat, not a KeyDown, unless it comes in the pump whose
//   events came before the display was asked (heldFromThisPump): a press
//   then may be one made after the focus came, and is a KeyDown;
// - a key pressed while a dialog is up (dialogKeys) is the dialog's: the
//   display's answers pass it over, and its repeats, release and the text
//   they type reach the game neither during the dialog nor after it;
//   a release during the dialog of a key held before it lets it go at once.
//
// The button (button, dialogButton, checkButton, sdlHoldsButton): a dialog's
// focus ends SDL's hold on the pointer, so a button held since before a
// dialog is checked (checkButton) while the dialog is up and once as it
// goes: when the display no longer holds it (and no release waits in the
// queue) it is let go. SDL then still holds it (sdlHoldsButton) and drops
// the press that starts the next click: a release with no press before it
// is a whole click, a move with the button down on the display is the
// press. A press at a dialog (dialogButton) is the dialog's, its release too.
//
// A dialog (holding, suspendedAtHold): from HoldFocusChanges to
// ReleaseFocusChanges the focus is followed across the program's windows
// and the others, but what it means is told once the dialog is gone: the
// one Suspend or Resume it came to, if any. A dialog that asks for the
// focus back as it goes (takenBack) turns a suspend during it into a
// pending loss counted from then.
#pragma once

#include <bitset>
#include <vector>

#include "platform/EventPlatform.h"

// Which keys the display holds right now, as a 128-bit key map (as
// EventPlatform::GetKeys fills one); false when it cannot say.
using DisplayKeysReader = bool (*)(UInt8 map[16]);
// Whether the display holds the left button down right now; false when it
// cannot say.
using DisplayButtonReader = bool (*)(bool* held);

// How long the focus must stay away before the program counts as suspended.
constexpr UInt64 kFocusSettleMs = 250;

// What the transitions ask of the world outside. Each may be null: a reader
// that cannot say, a clock at 0, the pointer at 0,0, no release waiting.
struct InputWorld {
  DisplayKeysReader displayKeys = nullptr;
  DisplayButtonReader displayButton = nullptr;
  UInt64 (*nowMs)() = nullptr;
  Point (*pointer)() = nullptr;
  // A release of the button waits in the window system's queue.
  bool (*releaseQueued)() = nullptr;
};

struct InputFocusState {
  InputWorld world;

  // The focus.
  bool focused = true;
  UInt32 focusWindow = 0;  // the program's window that holds it, when known
  bool ownFocusLoss = false;
  bool suspendPending = false;
  UInt64 lostAt = 0;
  bool suspended = false;
  // A dialog is up.
  bool holding = false;
  bool suspendedAtHold = false;
  // The keys and the button the game reads.
  UInt8 keys[16] = {};
  bool button = false;
  std::bitset<128> dialogKeys;
  std::bitset<128> heldAsTheDisplayHolds;
  std::bitset<128> heldFromThisPump;
  bool dialogButton = false;
  bool checkButton = false;
  bool sdlHoldsButton = false;
  // The event just translated was the dialog's and dropped; the text after
  // it, if any, goes with it.
  bool leftToDialog = false;
  bool textToDialog = false;

  bool KeyHeld(UInt8 code) const { return (keys[code >> 3] & (1 << (code & 7))) != 0; }
  // Whether the program counts as in front (with no game window it always is).
  bool IsFront(bool haveWindow) const { return !haveWindow || focused || ownFocusLoss || suspendPending; }

  // The game window was named (or closed): in front, nothing pending.
  void SetWindow();
  // Before each event of the window system is translated: whether text
  // that comes now is owed to a dialog.
  bool StartEvent();

  // The game's events. Each appends the platform events it makes.
  void Key(UInt8 code, bool down, bool repeat, UInt32 window, std::vector<PlatformEvent>* out);
  // Text typed by the key event before it, when not owed to a dialog.
  void Text(const char* text, bool owedToDialog, std::vector<PlatformEvent>* out);
  void LeftButton(bool down, Point where, std::vector<PlatformEvent>* out);
  void Motion(Point where, SInt16 dh, SInt16 dv, std::vector<PlatformEvent>* out);
  void FocusGained(UInt32 window, std::vector<PlatformEvent>* out);
  void FocusLost(UInt32 window);
  // The program hides its window itself (isTheGameWindow: the one named).
  void WindowHiddenByProgram(bool isTheGameWindow);

  // At the end of a pump: the own loss that took no focus, and a pending
  // loss that has lasted, told as Suspend; keys held as the display holds
  // them are held from before the pump's presses.
  void EndOfPump(std::vector<PlatformEvent>* out);
  // Then, once the queue is empty: the button and the keys the display let go.
  void FollowDisplayButton();
  void LetGoWhatTheDisplayLetGo();

  // A dialog.
  void HoldFocusChanges();
  void ReleaseFocusChanges(bool takenBack, std::vector<PlatformEvent>* out);
  // A key or the left button a dialog's loop took; what became of it, for
  // the trace.
  const char* DialogKey(UInt8 code, bool down);
  const char* DialogButton(bool down);
  // Whether the event (a release of the left button, or a move) shows a
  // press SDL dropped; for a dialog's loop, the press is the dialog's.
  bool PressSDLDropped(bool leftRelease, bool motion, bool forDialog);

  void HoldWhatTheDisplayHolds(const char* why);
  PlatformEvent Make(PlatformEvent::Kind kind, Point where, bool withModifiers) const;

 private:
  void SetKey(UInt8 code, bool down);
  void Tell(PlatformEvent::Kind kind, std::vector<PlatformEvent>* out, const char* why);
  void FocusShownByKey(UInt32 window, std::vector<PlatformEvent>* out);
  bool FocusPassedOn(bool gained, UInt32 window) const;
  UInt64 Now() const { return world.nowMs ? world.nowMs() : 0; }
  Point Pointer() const { return world.pointer ? world.pointer() : Point{0, 0}; }
};
