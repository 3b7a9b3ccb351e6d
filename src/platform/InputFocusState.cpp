#include "platform/InputFocusState.h"

#include <cstdio>
#include <utility>

#include "platform/KeyCodes.h"
#include "platform/Trace.h"

namespace {

bool HeldIn(const UInt8 map[16], UInt8 code) { return (map[code >> 3] & (1 << (code & 7))) != 0; }

}  // namespace

void InputFocusState::SetWindow() {
  focused = true;
  focusWindow = 0;
  ownFocusLoss = suspendPending = false;
}

bool InputFocusState::StartEvent() {
  leftToDialog = false;
  return std::exchange(textToDialog, false);
}

PlatformEvent InputFocusState::Make(PlatformEvent::Kind kind, Point where, bool withModifiers) const {
  PlatformEvent p{};
  p.kind = kind;
  p.where = where;
  p.hasModifiers = withModifiers;
  p.modifiers = withModifiers ? ModifiersFromKeys(keys) : 0;
  return p;
}

void InputFocusState::SetKey(UInt8 code, bool down) {
  if (down)
    keys[code >> 3] |= UInt8(1 << (code & 7));
  else
    keys[code >> 3] &= UInt8(~(1 << (code & 7)));
}

// A suspend or a resume: posted, or, while a dialog holds them, only noted.
void InputFocusState::Tell(PlatformEvent::Kind kind, std::vector<PlatformEvent>* out, const char* why) {
  suspended = kind == PlatformEvent::Suspend;
  const char* what = suspended ? "Suspend" : "Resume";
  if (holding) {
    Trace(TraceKind::Input, "%s: %s held while a dialog is up", why, what);
    return;
  }
  out->push_back(Make(kind, Pointer(), false));
  Trace(TraceKind::Input, "%s: %s", why, what);
}

void InputFocusState::Key(UInt8 code, bool down, bool repeat, UInt32 window, std::vector<PlatformEvent>* out) {
  // A key held as the display holds it has been held since before the
  // focus came (no release seen since): SDL counts it let go, so the
  // display's next repeat of it comes from SDL as a new press. It is a
  // repeat; from then on SDL holds the key and tells its release. But the
  // display was asked after the events of its pump were read: a press
  // among them may have come after the focus, and is a press.
  if (down && heldAsTheDisplayHolds.test(code) && !heldFromThisPump.test(code)) repeat = true;
  // SDL holds the key again (pressed anew) or heard its release.
  heldAsTheDisplayHolds.reset(code);
  heldFromThisPump.reset(code);
  // A key pressed while a dialog was up stays the dialog's until it comes
  // up, and so does the text its repeats type.
  if (dialogKeys.test(code)) {
    if (!down || !repeat) dialogKeys.reset(code);
    if (!down || repeat) {
      leftToDialog = true;
      textToDialog = down;
      return;
    }
  }
  if (down && !focused) FocusShownByKey(window, out);
  SetKey(code, down);
  PlatformEvent p = Make(PlatformEvent::Modifiers, Pointer(), true);
  if (!IsModifierKeyCode(code)) {
    p.kind = !down ? PlatformEvent::KeyUp : repeat ? PlatformEvent::KeyRepeat : PlatformEvent::KeyDown;
    p.keyCode = code;
    p.charCode = LayoutCharacterCode(code, (p.modifiers & shiftKey) != 0);
  }
  out->push_back(p);
}

// The text that a key-down or a repeat typed, when it is one plain
// character, is that key's character (it follows the user's layout and Shift).
void InputFocusState::Text(const char* text, bool owedToDialog, std::vector<PlatformEvent>* out) {
  if (owedToDialog) {
    leftToDialog = true;
    return;
  }
  if (out->empty() || (out->back().kind != PlatformEvent::KeyDown && out->back().kind != PlatformEvent::KeyRepeat))
    return;
  if (UInt8(text[0]) >= 32 && UInt8(text[0]) < 127 && text[1] == 0) out->back().charCode = UInt8(text[0]);
}

void InputFocusState::LeftButton(bool down, Point where, std::vector<PlatformEvent>* out) {
  // The release of a press a dialog took is the dialog's too.
  if (std::exchange(dialogButton, false) && !down) {
    leftToDialog = true;
    return;
  }
  if (!down && PressSDLDropped(true, false, false)) out->push_back(Make(PlatformEvent::MouseDown, where, true));
  sdlHoldsButton = false;
  button = down;
  out->push_back(Make(button ? PlatformEvent::MouseDown : PlatformEvent::MouseUp, where, true));
}

void InputFocusState::Motion(Point where, SInt16 dh, SInt16 dv, std::vector<PlatformEvent>* out) {
  if (PressSDLDropped(false, true, false)) out->push_back(Make(PlatformEvent::MouseDown, where, true));
  PlatformEvent p = Make(PlatformEvent::MouseMoved, where, true);
  p.dh = dh;
  p.dv = dv;
  out->push_back(p);
}

// Keys reach only the window that holds the focus, so a key typed at the
// window shows the focus back even when its focus event is still to come:
// the program is in front again before it takes the key.
void InputFocusState::FocusShownByKey(UInt32 window, std::vector<PlatformEvent>* out) {
  focused = true;
  focusWindow = window;
  ownFocusLoss = false;
  if (suspendPending) {
    suspendPending = false;
  } else if (suspended) {
    Tell(PlatformEvent::Resume, out, "a key typed at the window");
  }
}

// The focus counts for every window of the program (the game window and
// the windows of its dialogs): passed from one to another it never left.
bool InputFocusState::FocusPassedOn(bool gained, UInt32 window) const {
  if (gained) return focused && focusWindow && focusWindow != window;
  return focusWindow && focusWindow != window;  // a late loss of the window that passed it on
}

void InputFocusState::FocusGained(UInt32 window, std::vector<PlatformEvent>* out) {
  const bool passedOn = FocusPassedOn(true, window);
  focused = true;
  focusWindow = window;
  if (passedOn) return;
  if (!holding) HoldWhatTheDisplayHolds("focus back");
  if (ownFocusLoss)
    ownFocusLoss = false;
  else if (suspendPending)
    suspendPending = false;
  else
    Tell(PlatformEvent::Resume, out, "focus gained");
}

void InputFocusState::FocusLost(UInt32 window) {
  if (FocusPassedOn(false, window)) return;
  focused = false;
  focusWindow = 0;
  if (!ownFocusLoss && !suspendPending) {
    suspendPending = true;
    lostAt = Now();
  }
}

void InputFocusState::WindowHiddenByProgram(bool isTheGameWindow) {
  if (isTheGameWindow && focused) ownFocusLoss = true;
  Trace(TraceKind::Input, "the program hides the game window (focused %d)", focused);
}

void InputFocusState::EndOfPump(std::vector<PlatformEvent>* out) {
  heldFromThisPump.reset();
  // The loss a hide brings is queued by the time the hide returns; a hide
  // that took no focus away leaves nothing to wait for.
  if (ownFocusLoss && focused) ownFocusLoss = false;
  // A focus loss that lasts is a suspend; one that the window system takes
  // back at once (it passes the focus around when a window is placed or
  // goes full screen) is not.
  const UInt64 now = Now();
  if (suspendPending && now - lostAt >= kFocusSettleMs) {
    suspendPending = false;
    char why[48];
    std::snprintf(why, sizeof why, "focus away for %llu ms", static_cast<unsigned long long>(now - lostAt));
    Tell(PlatformEvent::Suspend, out, why);
  }
}

// SDL keeps the button held as the focus goes to a dialog, but its hold on
// the pointer ends there: let go outside the program's windows, the button
// is never released to the program. So while a dialog is up, and once
// after it, a button held since before it that the display no longer
// holds is let go; a release still to be read is waited for. SDL then
// still holds the button (see PressSDLDropped).
void InputFocusState::FollowDisplayButton() {
  if (!checkButton) return;
  if (!button) {
    checkButton = false;
    return;
  }
  bool held = true;
  if ((world.releaseQueued && world.releaseQueued()) || !world.displayButton || !world.displayButton(&held)) return;
  if (held) {
    checkButton = holding;
    return;
  }
  button = checkButton = false;
  sdlHoldsButton = true;
  Trace(TraceKind::Input, "the button let go where the program could not hear it, as the display holds it");
}

// SDL tells only changes: while it still holds a button the program let
// go, it drops the press that starts the next click. A release with no
// press before it ends such a whole click; a move with the button down on
// the display shows its press (the dialog's, for a dialog's loop).
bool InputFocusState::PressSDLDropped(bool leftRelease, bool motion, bool forDialog) {
  if (!sdlHoldsButton || button || dialogButton) return false;
  if (leftRelease) return true;
  bool held = false;
  if (!motion || !world.displayButton || !world.displayButton(&held) || !held) return false;
  sdlHoldsButton = false;
  (forDialog ? dialogButton : button) = true;
  Trace(TraceKind::Input, "a move with the button held on the display: the press SDL dropped");
  return true;
}

// The focus left the game window (for a dialog, or anywhere else), and SDL
// let go every key held then: the game's key map cannot tell that from the
// player letting go. Once the dialog has gone, or the focus is back, the
// display says which keys are held; a key pressed at a dialog stays the
// dialog's.
//
// SDL counts such a key let go, so it drops the release that comes when
// the player lets it go: a key held so is asked of the display again until
// the display lets it go (LetGoWhatTheDisplayLetGo), or SDL tells of it.
void InputFocusState::HoldWhatTheDisplayHolds(const char* why) {
  UInt8 display[16];
  const bool keysTold = world.displayKeys && world.displayKeys(display);
  for (UInt8 code = 0; keysTold && code < 128; ++code) {
    const bool held = HeldIn(display, code);
    if (dialogKeys.test(code) || held == KeyHeld(code)) continue;
    SetKey(code, held);
    heldAsTheDisplayHolds.set(code, held);
    heldFromThisPump.set(code, held);
    Trace(TraceKind::Input, "%s: key %d %s, as the display holds it", why, code, held ? "held" : "let go");
  }
}

// At each pump, once the queue is empty (a press SDL heard anew has come
// first, and it then tells of the key itself): the keys held as the
// display holds them that it has let go are let go. Only while there are
// such keys is the display asked, and not while a dialog is up (its end
// asks the display anew).
void InputFocusState::LetGoWhatTheDisplayLetGo() {
  if (heldAsTheDisplayHolds.none() || holding) return;
  UInt8 display[16];
  if (!world.displayKeys || !world.displayKeys(display)) return;
  for (UInt8 code = 0; code < 128; ++code) {
    if (!heldAsTheDisplayHolds.test(code) || HeldIn(display, code)) continue;
    heldAsTheDisplayHolds.reset(code);
    heldFromThisPump.reset(code);
    SetKey(code, false);
    Trace(TraceKind::Input, "key %d let go as the display holds it: SDL dropped its release", code);
  }
}

// While a dialog of ours takes the input, the focus is still followed
// across the program's windows and the others, but what it means for the
// program is told once the dialog is gone: a player who went away and
// came back meanwhile was never away, one who stayed away is.
void InputFocusState::HoldFocusChanges() {
  if (holding) return;
  holding = true;
  suspendedAtHold = suspended;
  checkButton = button;
}

void InputFocusState::ReleaseFocusChanges(bool takenBack, std::vector<PlatformEvent>* out) {
  if (!holding) return;
  holding = false;
  HoldWhatTheDisplayHolds("the dialog gone");
  FollowDisplayButton();
  if (takenBack && suspended && !suspendedAtHold) {
    // The program asks for the focus back: its loss counts from now.
    suspended = false;
    suspendPending = true;
    lostAt = Now();
  }
  if (suspended == suspendedAtHold) return;
  Tell(suspended ? PlatformEvent::Suspend : PlatformEvent::Resume, out, "the dialog gone");
}

// A release reaches the key map at once, so that a key let go is let go
// whatever the display can say once the dialog goes (SDL's own release at
// the focus change is told apart then). A press belongs to the dialog:
// neither it nor its repeats and release reach the game, even when they
// come after the dialog has gone.
const char* InputFocusState::DialogKey(UInt8 code, bool down) {
  heldAsTheDisplayHolds.reset(code);
  heldFromThisPump.reset(code);
  if (!down) {
    const char* what = KeyHeld(code) ? "released in the key map" : "the dialog's own";
    SetKey(code, false);
    dialogKeys.reset(code);
    return what;
  }
  if (KeyHeld(code)) return "held since before the dialog";
  dialogKeys.set(code);
  return "kept by the dialog";
}

const char* InputFocusState::DialogButton(bool down) {
  if (!down) {
    const char* what = button           ? "button released"
                       : sdlHoldsButton ? "a whole click, its press dropped"
                                        : "the dialog's own";
    button = dialogButton = sdlHoldsButton = false;
    return what;
  }
  if (button) return "held since before the dialog";
  dialogButton = true;
  return "kept by the dialog";
}
