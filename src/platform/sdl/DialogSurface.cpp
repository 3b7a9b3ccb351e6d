#include "platform/DialogSurface.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/EventPlatform.h"
#include "platform/InstanceLock.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformSystem.h"
#include "platform/Trace.h"
#include "platform/sdl/SDLFocus.h"
#include "platform/sdl/SDLWindow.h"
#include "platform/sdl/WindowPlacement.h"
#include "platform/sdl/XActiveWindow.h"
#include "platform/sdl/XDisplayWatch.h"

namespace {

bool quitKept = false;
// Windows to draw again, told once the queue is empty: a window that is
// uncovered piece by piece is drawn once.
bool ownExposed = false, otherExposed = false;
// The X windows of the dialogs placed since the focus was last taken back:
// the window manager may still name one of them active after it has gone.
std::vector<unsigned long> dialogWindows;
// The last answer came from the dialog's own window: a key typed or a click
// there, or its close box while it held the focus. The player is at the
// program, whatever window the manager hands the focus to once it goes.
bool answeredInOwnWindow = false;
// The dialog window the input was last read for: waits are on its X
// connection.
Uint32 waitWindowId = 0;
// The release of a click whose press SDL dropped, told after the press.
bool releaseKept = false;
DialogInput keptRelease;

// The window events the dialog's loop takes: the focus goes to the event
// platform, the close box of the dialog's own window answers the dialog
// (true), and what shows a window anew is noted.
bool WindowInput(const SDL_Event& e, Uint32 own, DialogInput* input) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: FollowWindowEvent(e); return false;
    case SDL_WINDOWEVENT_CLOSE:
      if (e.window.windowID != own) return false;
      input->kind = DialogInput::Close;
      return true;
    case SDL_WINDOWEVENT_EXPOSED: (e.window.windowID == own ? ownExposed : otherExposed) = true; return false;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (e.window.windowID == own) ownExposed = true;
      return false;
    default: return false;
  }
}

enum class FocusPlace { Game, Elsewhere, Undecided };

// Where the window manager has put the focus: with the game window, with a
// window of another application, or nowhere yet that can be told (no window
// manager that names the active window, or it still names a dialog's).
FocusPlace WhereTheFocusIs(SDL_Window* game) {
  if (SDL_GetKeyboardFocus() == game) return FocusPlace::Game;
  const unsigned long active = ActiveXWindow(game);
  if (active && active == XWindowOf(game)) return FocusPlace::Game;
  if (!active || std::find(dialogWindows.begin(), dialogWindows.end(), active) != dialogWindows.end())
    return FocusPlace::Undecided;
  return FocusPlace::Elsewhere;
}

UInt8 EditingKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN: return keychar::kReturn;
    case SDLK_KP_ENTER: return keychar::kEnter;
    case SDLK_ESCAPE: return keychar::kEscape;
    case SDLK_TAB: return keychar::kTab;
    case SDLK_BACKSPACE: return keychar::kBackspace;
    case SDLK_LEFT: return keychar::kLeftArrow;
    case SDLK_RIGHT: return keychar::kRightArrow;
    case SDLK_UP: return keychar::kUpArrow;
    case SDLK_DOWN: return keychar::kDownArrow;
    default: return 0;
  }
}

// The program's X troubles end it (EndOnXTrouble); the dialog's window
// destroyed by another program is told as gone, once (it stays gone).
bool XTroubleOrGone(SDL_Window* own, DialogInput* input) {
  EndOnXTrouble();
  if (!own || !DestroyedElsewhere(own)) return false;
  ForgetDestructionWatch(own);
  *input = DialogInput{DialogInput::Gone, 0, 0, 0, 0};
  answeredInOwnWindow = false;
  return true;
}

}  // namespace

bool NextDialogInput(WindowPtr window, DialogInput* input) {
  SDL_Window* own = SDLWindowOf(window);
  Uint32 id = own ? SDL_GetWindowID(own) : 0;
  if (id) waitWindowId = id;
  HoldFocusChanges();
  // A quit signal closes the dialog that is up: no one is there to answer it.
  if (TerminationSignalled()) {
    *input = DialogInput{DialogInput::Close, 0, 0, 0, 0};
    answeredInOwnWindow = false;
    return true;
  }
  if (XTroubleOrGone(own, input)) return true;
  // A later start of the program asks for the front: the dialog that waits
  // comes forward, the game window stays under it.
  if (own && InstanceFrontRequested()) {
    SDL_RaiseWindow(own);
    AskToActivate(own);
  }
  if (std::exchange(releaseKept, false)) {
    *input = keptRelease;
    return true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    *input = DialogInput{DialogInput::None, 0, 0, 0, 0};
    const bool pressDropped = PressSDLDropped(e);
    FollowDialogInput(e);
    switch (e.type) {
      case SDL_QUIT: quitKept = true; continue;
      case SDL_WINDOWEVENT:
        if (!WindowInput(e, id, input)) continue;
        answeredInOwnWindow = SDL_GetKeyboardFocus() == own;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) continue;
        input->kind = e.type == SDL_MOUSEBUTTONDOWN ? DialogInput::MouseDown : DialogInput::MouseUp;
        input->h = SInt16(e.button.x);
        input->v = SInt16(e.button.y);
        answeredInOwnWindow = true;
        if (pressDropped) {
          keptRelease = *input;
          releaseKept = true;
          input->kind = DialogInput::MouseDown;
        }
        return true;
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != id) continue;
        input->kind = pressDropped ? DialogInput::MouseDown : DialogInput::MouseMove;
        input->h = SInt16(e.motion.x);
        input->v = SInt16(e.motion.y);
        if (pressDropped) answeredInOwnWindow = true;
        return true;
      case SDL_KEYDOWN:
        if (e.key.windowID != id) continue;
        if (UInt8 c = EditingKey(e.key.keysym.sym)) {
          input->kind = DialogInput::Key;
          input->charCode = c;
          input->keyCode = c == keychar::kEscape ? keycode::kEscape : 0;
          answeredInOwnWindow = true;  // keys reach only the window with the focus
          return true;
        }
        continue;
      case SDL_TEXTINPUT:
        if (e.text.windowID != id) continue;
        // One character of the Latin-1 range; anything wider is not typed.
        if (UInt8(e.text.text[0]) >= 32 && UInt8(e.text.text[0]) < 127) {
          input->kind = DialogInput::Key;
          input->charCode = UInt8(e.text.text[0]);
          answeredInOwnWindow = true;
          return true;
        }
        continue;
      default: continue;
    }
  }
  FollowDisplayButton();
  *input = DialogInput{DialogInput::None, 0, 0, 0, 0};
  // A window destroyed sends the program's connection events of its own (a
  // move as its frame goes): none draws on a gone window, where the drawing
  // may find no size.
  if ((otherExposed || ownExposed) && XTroubleOrGone(own, input)) return true;
  if (otherExposed || ownExposed) {
    input->kind = otherExposed ? DialogInput::OtherExposed : DialogInput::Exposed;
    (otherExposed ? otherExposed : ownExposed) = false;
    return true;
  }
  return false;
}

// The wait is on the X connection, not SDL's: SDL wakes its own wait by an
// event sent to a window of the program, on a connection of its own that it
// reads only as it closes, and the window it picks is the dialog's, which
// may be gone by the time the X server takes the event. The error that
// comes back then would be read only as the program ends.
void WaitDialogInput(UInt32 ms) {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  WaitForXEvents(SDL_GetWindowFromID(waitWindowId), ms);
}

void EndDialogInput() {
  ownExposed = otherExposed = releaseKept = false;
  if (!quitKept) return;
  quitKept = false;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void PlaceDialogWindow(WindowPtr window, const Rect& globalBounds, WindowRef parent) {
  SDL_Window* own = SDLWindowOf(window);
  if (!own) return;
  // A dialog, transient for the game window, as the desktop expects of a
  // dialog, and placed before it shows; once framed, its content is put on
  // the bounds.
  TypeAsDialog(own);
  if (SDL_Window* over = SDLWindowOf(parent)) SDL_SetWindowModalFor(own, over);
  MoveContentTo(own, globalBounds.left, globalBounds.top);
  SDL_ShowWindow(own);
  PlaceByContent(own);
  if (unsigned long x = XWindowOf(own)) dialogWindows.push_back(x);
  answeredInOwnWindow = false;
}

void TakeBackFocus(WindowRef parent) {
  HoldFocusChanges();
  SDL_Window* game = SDLWindowOf(parent);
  // Answered at the dialog's own window, the player is with the program: the
  // game window takes the focus, wherever the window manager hands it.
  // A minimised or hidden game window stays so.
  const bool answeredHere =
      answeredInOwnWindow && game && !(SDL_GetWindowFlags(game) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
  answeredInOwnWindow = false;
  if (answeredHere) {
    SDL_RaiseWindow(game);
    AskToActivate(game);
  }
  FocusPlace place = FocusPlace::Undecided;
  // The window manager hands the focus on once the dialog is gone: back to
  // the game window, or to the window the player went to meanwhile. Only a
  // word from the X server (a focus event, the manager naming another window
  // active) or the time changes what is decided here, so the wait is on the
  // connection.
  const Uint32 start = SDL_GetTicks(), deadline = 500, passedOn = 100;
  Uint32 elapsed = 0, looks = 0;
  ActiveWindowWatched watched(game);
  while (game) {
    ++looks;
    watched.Heard();
    PendingPlatformEvents();  // the event platform follows the focus
    SDL_PumpEvents();         // SDL's keyboard focus is current, whatever platform takes the events
    elapsed = SDL_GetTicks() - start;
    place = WhereTheFocusIs(game);
    // Taken by another window, the focus is left there once the manager
    // has not handed it on again for a while.
    const bool elsewhere = place == FocusPlace::Elsewhere && !answeredHere;
    if (place == FocusPlace::Game || (elsewhere && elapsed >= passedOn)) break;
    if (elapsed >= deadline) {
      Trace(TraceKind::Focus, "not back with the game window within %u ms after a dialog (%s)", unsigned(deadline),
            place == FocusPlace::Elsewhere ? "with another window" : "nowhere that can be told");
      break;
    }
    WaitForXEvents(game, (elsewhere ? passedOn : deadline) - elapsed, watched.Socket());
  }
  if (game)
    Trace(TraceKind::Focus, "after a dialog, %s after %u ms, %u looks%s",
          place == FocusPlace::Game        ? "with the game window"
          : place == FocusPlace::Elsewhere ? "with another window"
                                           : "nowhere that can be told",
          unsigned(elapsed), unsigned(looks), answeredHere ? " (answered in the dialog's window)" : "");
  // Left nowhere, the focus comes back to the game window.
  const bool raise = game && (answeredHere || place == FocusPlace::Undecided);
  if (raise && !answeredHere) SDL_RaiseWindow(game);
  dialogWindows.clear();
  ReleaseFocusChanges(raise);
}
