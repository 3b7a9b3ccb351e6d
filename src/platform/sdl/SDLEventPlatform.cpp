#include "platform/SDLEventPlatform.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/InputTrace.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformSystem.h"
#include "platform/sdl/DisplayKeys.h"
#include "platform/sdl/SDLFocus.h"
#include "platform/sdl/SDLWindow.h"
#include "platform/sdl/XActiveWindow.h"
#include "platform/sdl/XDisplayWatch.h"

namespace {

SDL_Window* eventWindow = nullptr;
DisplayKeysReader displayKeysReader = ReadDisplayKeys;

// Asked on SDL's own connection, the answer comes after every event the
// server sent before it: with one of those still to be read, a button it
// shows let go may be a release the program is about to hear, and nothing
// is said.
bool ReadDisplayButton(bool* held) {
  unsigned long x = 0;
  Display* display = eventWindow ? XDisplayOf(eventWindow, &x) : nullptr;
  if (!display) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  // The mask is told wherever the pointer is, on another screen too.
  XQueryPointer(display, x, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  if (!(mask & Button1Mask) && XEventsQueued(display, QueuedAlready) > 0) return false;
  *held = (mask & Button1Mask) != 0;
  return true;
}
DisplayButtonReader displayButtonReader = ReadDisplayButton;

// How long the focus must stay away before the program counts as suspended.
constexpr Uint64 kFocusSettleMs = 250;

class SDLEventPlatform : public EventPlatform {
 public:
  SDLEventPlatform() {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Without a display the events still run, so SIGTERM arrives as a quit.
    if (!video_) SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (video_) WatchXDisplayConnection();
    // Every way out of the process, a fatal report included, gives back the
    // pointer grab and the display's gamma.
    atexit(SDL_Quit);
  }

  void Pump() override {
    if (video_) WatchXDisplayConnection();
    TakeEventsTheConnectionHolds();
    SDL_PumpEvents();
    std::vector<PlatformEvent> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      const size_t before = events.size();
      Translate(e, &events);
      if (InputTraceOn()) TraceTranslation(e, events, before);
    }
    // The loss a hide brings is queued by the time the hide returns; a hide
    // that took no focus away leaves nothing to wait for.
    if (ownFocusLoss_ && focused_) ownFocusLoss_ = false;
    // A focus loss that lasts is a suspend; one that the window system takes
    // back at once (it passes the focus around when a window is placed or
    // goes full screen) is not.
    if (suspendPending_ && SDL_GetTicks64() - lostAt_ >= kFocusSettleMs) {
      suspendPending_ = false;
      char why[48];
      std::snprintf(why, sizeof why, "focus away for %llu ms",
                    static_cast<unsigned long long>(SDL_GetTicks64() - lostAt_));
      Tell(PlatformEvent::Suspend, &events, why);
    }
    // The termination signals are watched before SDL starts, so SDL leaves
    // them alone and queues no quit of its own: a recorded signal becomes one
    // quit request here.
    if (TerminationSignalled() != signalTold_) {
      signalTold_ = !signalTold_;
      if (signalTold_) {
        events.push_back(Make(PlatformEvent::Quit, GlobalMouse(), false));
        TraceInput("termination signal: Quit");
      }
    }
    FollowDisplayButton();
    LetGoWhatTheDisplayLetGo();
    for (const PlatformEvent& p : events) PostPlatformEvent(p);
    if (InputTraceOn()) TraceAlive();
  }

  void GetKeys(UInt8 map[16]) override { memcpy(map, keys_, sizeof keys_); }
  bool Button() override { return button_; }

  Point GlobalMouse() override {
    int x = 0, y = 0;
    if (!video_) return Point{0, 0};
    // Over the game window, or held by it while a button is down, the
    // window's own pointer events tell where the pointer is. The desktop-wide
    // query is refreshed only by raw device motion, so it stands still for a
    // pointer that is warped, or whose raw motion a grab withholds.
    if (eventWindow && SDL_GetMouseFocus() == eventWindow && !SDL_GetRelativeMouseMode()) {
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(eventWindow, &wx, &wy);
      SDL_GetMouseState(&x, &y);
      return Point{SInt16(wy + y), SInt16(wx + x)};
    }
    SDL_GetGlobalMouseState(&x, &y);
    return Point{SInt16(y), SInt16(x)};
  }

  void WarpMouse(Point global) override {
    if (video_) SDL_WarpMouseGlobal(global.h, global.v);
  }

  void SetRelativeMouse(bool on) override {
    if (video_) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  }

  Rect MainScreen() override {
    SDL_Rect b;
    if (!video_ || SDL_GetDisplayBounds(0, &b) != 0) return Rect{0, 0, 768, 1024};
    return Rect{SInt16(b.y), SInt16(b.x), SInt16(b.y + b.h), SInt16(b.x + b.w)};
  }

  bool WindowContent(Rect* global) override {
    if (!eventWindow) return false;
    int x, y, w, h;
    SDL_GetWindowPosition(eventWindow, &x, &y);
    SDL_GetWindowSize(eventWindow, &w, &h);
    *global = Rect{SInt16(y), SInt16(x), SInt16(y + h), SInt16(x + w)};
    return true;
  }

  bool WindowMinimised() override { return eventWindow && (SDL_GetWindowFlags(eventWindow) & SDL_WINDOW_MINIMIZED); }

  bool IsFront() override { return !eventWindow || focused_ || ownFocusLoss_ || suspendPending_; }

  void ShowCursor(bool shown) override {
    if (video_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }

  void ArrowCursor() override {
    if (!video_) return;
    if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow_) SDL_SetCursor(arrow_);
  }

  void HandCursor() override {
    if (!video_) return;
    if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (hand_) SDL_SetCursor(hand_);
  }

  // X offers no bell through SDL; a beep is silent.
  void Beep() override {}
  void SetEventWindow(PlatformWindow* window) override { SetWindow(SDLWindowOf(window)); }

  void Exit(int status) override {
    SDL_Quit();
    std::exit(status);
  }

  void SetWindow(SDL_Window* window) {
    TraceInput("game window %u", window ? SDL_GetWindowID(window) : 0);
    eventWindow = window;
    focused_ = true;
    focusWindow_ = 0;
    ownFocusLoss_ = suspendPending_ = false;
  }

  // While a dialog of ours takes the input, the focus is still followed
  // across the program's windows and the others, but what it means for the
  // program is told once the dialog is gone: a player who went away and
  // came back meanwhile was never away, one who stayed away is.
  void HoldFocusChanges() {
    if (holding_) return;
    holding_ = true;
    suspendedAtHold_ = suspended_;
    checkButton_ = button_;
  }

  void ReleaseFocusChanges(bool takenBack) {
    if (!holding_) return;
    holding_ = false;
    HoldWhatTheDisplayHolds("the dialog gone");
    FollowDisplayButton();
    if (takenBack && suspended_ && !suspendedAtHold_) {
      // The program asks for the focus back: its loss counts from now.
      suspended_ = false;
      suspendPending_ = true;
      lostAt_ = SDL_GetTicks64();
    }
    if (suspended_ == suspendedAtHold_) return;
    std::vector<PlatformEvent> events;
    Tell(suspended_ ? PlatformEvent::Suspend : PlatformEvent::Resume, &events, "the dialog gone");
    for (const PlatformEvent& p : events) PostPlatformEvent(p);
  }

  // A window event that a dialog's own loop took from SDL's queue.
  void FollowWindowEvent(const SDL_Event& e) {
    std::vector<PlatformEvent> events;
    Translate(e, &events);
    if (InputTraceOn()) TraceTranslation(e, events, 0);
    for (const PlatformEvent& p : events) PostPlatformEvent(p);
  }

  // A key or button event that a dialog's loop took from SDL's queue. A
  // release reaches the key map and the button at once, so that a key let go
  // is let go whatever the display can say once the dialog goes (SDL's own
  // release at the focus change is told apart then). A press belongs to the
  // dialog: neither it nor its repeats and release reach the game, even
  // when they come after the dialog has gone.
  void FollowDialogInput(const SDL_Event& e) {
    const char* what = nullptr;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const UInt8 code = VirtualKeyCode(e.key.keysym.scancode);
        if (code == kNoKeyCode) return;
        heldAsTheDisplayHolds_.reset(code);
        if (e.type == SDL_KEYUP) {
          what = KeyHeld(code) ? "released in the key map" : "the dialog's own";
          SetKey(code, false);
          dialogKeys_.reset(code);
        } else if (KeyHeld(code)) {
          what = "held since before the dialog";
        } else {
          what = "kept by the dialog";
          dialogKeys_.set(code);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return;
        if (e.type == SDL_MOUSEBUTTONUP) {
          what = button_           ? "button released"
                 : sdlHoldsButton_ ? "a whole click, its press dropped"
                                   : "the dialog's own";
          button_ = dialogButton_ = sdlHoldsButton_ = false;
        } else if (button_) {
          what = "held since before the dialog";
        } else {
          what = "kept by the dialog";
          dialogButton_ = true;
        }
        break;
      default: return;
    }
    if (!InputTraceOn()) return;
    char sdl[128];
    DescribeSDLEvent(e, sdl, sizeof sdl);
    TraceInput("dialog took sdl %s: %s", sdl, what);
  }

  // SDL keeps the button held as the focus goes to a dialog, but its hold on
  // the pointer ends there: let go outside the program's windows, the button
  // is never released to the program. So while a dialog is up, and once
  // after it, a button held since before it that the display no longer
  // holds is let go; a release still to be read is waited for. SDL then
  // still holds the button (see PressSDLDropped).
  void FollowDisplayButton() {
    if (!checkButton_) return;
    if (!button_) {
      checkButton_ = false;
      return;
    }
    bool held = true;
    if (SDL_HasEvent(SDL_MOUSEBUTTONUP) || !displayButtonReader(&held)) return;
    if (held) {
      checkButton_ = holding_;
      return;
    }
    button_ = checkButton_ = false;
    sdlHoldsButton_ = true;
    TraceInput("the button let go where the program could not hear it, as the display holds it");
  }

  // SDL tells only changes: while it still holds a button the program let
  // go, it drops the press that starts the next click. A release with no
  // press before it ends such a whole click; a move with the button down on
  // the display shows its press (the dialog's, for a dialog's loop).
  bool PressSDLDropped(const SDL_Event& e, bool forDialog) {
    if (!sdlHoldsButton_ || button_ || dialogButton_) return false;
    if (e.type == SDL_MOUSEBUTTONUP) return e.button.button == SDL_BUTTON_LEFT;
    bool held = false;
    if (e.type != SDL_MOUSEMOTION || !displayButtonReader(&held) || !held) return false;
    sdlHoldsButton_ = false;
    (forDialog ? dialogButton_ : button_) = true;
    TraceInput("a move with the button held on the display: the press SDL dropped");
    return true;
  }

  // Hiding the focused window takes the focus from it until it shows again
  // and the window system hands the focus back: that loss is the program's
  // own doing, not the user leaving for another application.
  void WindowHiddenByProgram(SDL_Window* window) {
    if (window && window == eventWindow && focused_) ownFocusLoss_ = true;
    TraceInput("the program hides the game window (focused %d)", focused_);
  }

 private:
  // The dialog took the focus from the game window, and SDL let go every key
  // held then as it does whenever the focus leaves a window: the game's key
  // map cannot tell that from the player letting go. Once the dialog has
  // gone, the display says which keys are held; a key pressed at the dialog
  // stays the dialog's.
  //
  // SDL counts such a key let go, so it drops the release that comes when
  // the player lets it go: a key held so is asked of the display again until
  // the display lets it go (LetGoWhatTheDisplayLetGo), or SDL tells of it.
  //
  // Any focus loss does the same to the keys (SDL lets them go) and its end
  // gives back only the modifiers: when the focus comes back to the program
  // from elsewhere, however briefly or long it was away, the keys are held as
  // the display holds them in the same way (while a dialog is up, its end
  // does it).
  void HoldWhatTheDisplayHolds(const char* why) {
    UInt8 display[16];
    const bool keysTold = displayKeysReader(display);
    for (UInt8 code = 0; keysTold && code < 128; ++code) {
      const bool held = (display[code >> 3] & (1 << (code & 7))) != 0;
      if (dialogKeys_.test(code) || held == KeyHeld(code)) continue;
      SetKey(code, held);
      heldAsTheDisplayHolds_.set(code, held);
      TraceInput("%s: key %d %s, as the display holds it", why, code, held ? "held" : "let go");
    }
  }

  // At each pump, once SDL's queue is empty (a press SDL heard anew has
  // come first, and it then tells of the key itself): the keys held as the
  // display holds them that it has let go are let go. Only while there are
  // such keys is the display asked, and not while a dialog is up (its end
  // asks the display anew).
  void LetGoWhatTheDisplayLetGo() {
    if (heldAsTheDisplayHolds_.none() || holding_) return;
    UInt8 display[16];
    if (!displayKeysReader(display)) return;
    for (UInt8 code = 0; code < 128; ++code) {
      if (!heldAsTheDisplayHolds_.test(code) || (display[code >> 3] & (1 << (code & 7)))) continue;
      heldAsTheDisplayHolds_.reset(code);
      SetKey(code, false);
      TraceInput("key %d let go as the display holds it: SDL dropped its release", code);
    }
  }

  bool OurWindow(Uint32 id) const { return eventWindow && SDL_GetWindowID(eventWindow) == id; }

  Point WindowPoint(Uint32 id, int x, int y) const {
    int wx = 0, wy = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_GetWindowPosition(w, &wx, &wy);
    return Point{SInt16(wy + y), SInt16(wx + x)};
  }

  PlatformEvent Make(PlatformEvent::Kind kind, Point where, bool withModifiers) const {
    PlatformEvent p{};
    p.kind = kind;
    p.where = where;
    p.hasModifiers = withModifiers;
    p.modifiers = withModifiers ? ModifiersFromKeys(keys_) : 0;
    return p;
  }

  bool KeyHeld(UInt8 code) const { return (keys_[code >> 3] & (1 << (code & 7))) != 0; }

  void SetKey(UInt8 code, bool down) {
    if (down)
      keys_[code >> 3] |= UInt8(1 << (code & 7));
    else
      keys_[code >> 3] &= UInt8(~(1 << (code & 7)));
  }

  // A suspend or a resume: posted, or, while a dialog holds them, only noted.
  void Tell(PlatformEvent::Kind kind, std::vector<PlatformEvent>* out, const char* why) {
    suspended_ = kind == PlatformEvent::Suspend;
    const char* what = suspended_ ? "Suspend" : "Resume";
    if (holding_) {
      TraceInput("%s: %s held while a dialog is up", why, what);
      return;
    }
    out->push_back(Make(kind, GlobalMouse(), false));
    TraceInput("%s: %s", why, what);
  }

  void TranslateKey(const SDL_KeyboardEvent& k, std::vector<PlatformEvent>* out) {
    UInt8 code = VirtualKeyCode(k.keysym.scancode);
    if (code == kNoKeyCode) return;
    bool down = k.type == SDL_KEYDOWN;
    // SDL holds the key again (pressed anew) or heard its release.
    heldAsTheDisplayHolds_.reset(code);
    // A key pressed while a dialog was up stays the dialog's until it comes
    // up, and so does the text its repeats type.
    if (dialogKeys_.test(code)) {
      if (!down || !k.repeat) dialogKeys_.reset(code);
      if (!down || k.repeat) {
        leftToDialog_ = true;
        textToDialog_ = down;
        return;
      }
    }
    if (down && !focused_) FocusShownByKey(k.windowID, out);
    SetKey(code, down);
    PlatformEvent p = Make(PlatformEvent::Modifiers, GlobalMouse(), true);
    if (!IsModifierKeyCode(code)) {
      p.kind = !down ? PlatformEvent::KeyUp : k.repeat ? PlatformEvent::KeyRepeat : PlatformEvent::KeyDown;
      p.keyCode = code;
      p.charCode = LayoutCharacterCode(code, (p.modifiers & shiftKey) != 0);
    }
    out->push_back(p);
  }

  // Keys reach only the window that holds the focus, so a key typed at the
  // window shows the focus back even when its focus event is still to come:
  // the program is in front again before it takes the key.
  void FocusShownByKey(Uint32 window, std::vector<PlatformEvent>* out) {
    focused_ = true;
    focusWindow_ = window;
    ownFocusLoss_ = false;
    if (suspendPending_) {
      suspendPending_ = false;
    } else if (suspended_) {
      Tell(PlatformEvent::Resume, out, "a key typed at the window");
    }
  }

  // The text that a key-down or a repeat typed, when it is one plain
  // character, is that key's character (it follows the user's layout and Shift).
  static void MergeText(const char* text, std::vector<PlatformEvent>* out) {
    if (out->empty() || (out->back().kind != PlatformEvent::KeyDown && out->back().kind != PlatformEvent::KeyRepeat))
      return;
    if (UInt8(text[0]) >= 32 && UInt8(text[0]) < 127 && text[1] == 0) out->back().charCode = UInt8(text[0]);
  }

  // The focus counts for every window of the program (the game window and
  // the windows of its dialogs): passed from one to another it never left.
  bool FocusPassedOn(const SDL_WindowEvent& w) const {
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) return focused_ && focusWindow_ && focusWindow_ != w.windowID;
    return focusWindow_ && focusWindow_ != w.windowID;  // a late loss of the window that passed it on
  }

  void TranslateFocus(const SDL_WindowEvent& w, std::vector<PlatformEvent>* out) {
    const bool passedOn = FocusPassedOn(w);
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      focused_ = true;
      focusWindow_ = w.windowID;
      if (passedOn) return;
      if (!holding_) HoldWhatTheDisplayHolds("focus back");
      if (ownFocusLoss_)
        ownFocusLoss_ = false;
      else if (suspendPending_)
        suspendPending_ = false;
      else
        Tell(PlatformEvent::Resume, out, "focus gained");
      return;
    }
    if (passedOn) return;
    focused_ = false;
    focusWindow_ = 0;
    if (!ownFocusLoss_ && !suspendPending_) {
      suspendPending_ = true;
      lostAt_ = SDL_GetTicks64();
    }
  }

  void TranslateWindow(const SDL_WindowEvent& w, std::vector<PlatformEvent>* out) {
    // Before the game window opens (an alert at start-up) the program is in
    // front whatever the focus does.
    if (eventWindow && (w.event == SDL_WINDOWEVENT_FOCUS_GAINED || w.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
      TranslateFocus(w, out);
      return;
    }
    if (!OurWindow(w.windowID)) return;
    Rect content{};
    WindowContent(&content);
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE:
        out->push_back(Make(PlatformEvent::CloseBox, Point{SInt16(content.top - 1), content.left}, false));
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        out->push_back(Make(PlatformEvent::ZoomBox, Point{SInt16(content.top - 1), content.left}, false));
        break;
      case SDL_WINDOWEVENT_EXPOSED: out->push_back(Make(PlatformEvent::Update, GlobalMouse(), false)); break;
    }
  }

  void Translate(const SDL_Event& e, std::vector<PlatformEvent>* out) {
    leftToDialog_ = false;
    const bool dialogText = std::exchange(textToDialog_, false);
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: TranslateKey(e.key, out); break;
      case SDL_TEXTINPUT:
        if (dialogText)
          leftToDialog_ = true;
        else
          MergeText(e.text.text, out);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // The release of a press a dialog took is the dialog's too.
        if (std::exchange(dialogButton_, false) && e.type == SDL_MOUSEBUTTONUP) {
          leftToDialog_ = true;
          break;
        }
        if (e.type == SDL_MOUSEBUTTONUP && PressSDLDropped(e, false))
          out->push_back(Make(PlatformEvent::MouseDown, WindowPoint(e.button.windowID, e.button.x, e.button.y), true));
        sdlHoldsButton_ = false;
        button_ = e.type == SDL_MOUSEBUTTONDOWN;
        out->push_back(Make(button_ ? PlatformEvent::MouseDown : PlatformEvent::MouseUp,
                            WindowPoint(e.button.windowID, e.button.x, e.button.y), true));
        break;
      case SDL_MOUSEMOTION: {
        if (PressSDLDropped(e, false))
          out->push_back(Make(PlatformEvent::MouseDown, WindowPoint(e.motion.windowID, e.motion.x, e.motion.y), true));
        PlatformEvent p = Make(PlatformEvent::MouseMoved, WindowPoint(e.motion.windowID, e.motion.x, e.motion.y), true);
        p.dh = SInt16(e.motion.xrel);
        p.dv = SInt16(e.motion.yrel);
        out->push_back(p);
        break;
      }
      case SDL_WINDOWEVENT: TranslateWindow(e.window, out); break;
      case SDL_QUIT: out->push_back(Make(PlatformEvent::Quit, GlobalMouse(), false)); break;
    }
  }

  static const char* WindowEventName(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_SHOWN: return "SHOWN";
      case SDL_WINDOWEVENT_HIDDEN: return "HIDDEN";
      case SDL_WINDOWEVENT_EXPOSED: return "EXPOSED";
      case SDL_WINDOWEVENT_MOVED: return "MOVED";
      case SDL_WINDOWEVENT_RESIZED: return "RESIZED";
      case SDL_WINDOWEVENT_SIZE_CHANGED: return "SIZE_CHANGED";
      case SDL_WINDOWEVENT_MINIMIZED: return "MINIMIZED";
      case SDL_WINDOWEVENT_MAXIMIZED: return "MAXIMIZED";
      case SDL_WINDOWEVENT_RESTORED: return "RESTORED";
      case SDL_WINDOWEVENT_ENTER: return "ENTER";
      case SDL_WINDOWEVENT_LEAVE: return "LEAVE";
      case SDL_WINDOWEVENT_FOCUS_GAINED: return "FOCUS_GAINED";
      case SDL_WINDOWEVENT_FOCUS_LOST: return "FOCUS_LOST";
      case SDL_WINDOWEVENT_CLOSE: return "CLOSE";
      case SDL_WINDOWEVENT_TAKE_FOCUS: return "TAKE_FOCUS";
    }
    return "other";
  }

  // The SDL event in a few words.
  static void DescribeSDLEvent(const SDL_Event& e, char* text, size_t size) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        std::snprintf(text, size, "%s scancode %d (%s)%s window %u", e.type == SDL_KEYDOWN ? "KEYDOWN" : "KEYUP",
                      int(e.key.keysym.scancode), SDL_GetScancodeName(e.key.keysym.scancode),
                      e.key.repeat ? " repeat" : "", e.key.windowID);
        break;
      case SDL_TEXTINPUT: std::snprintf(text, size, "TEXTINPUT \"%.8s\"", e.text.text); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        std::snprintf(text, size, "%s button %d at %d,%d window %u",
                      e.type == SDL_MOUSEBUTTONDOWN ? "MOUSEBUTTONDOWN" : "MOUSEBUTTONUP", e.button.button, e.button.x,
                      e.button.y, e.button.windowID);
        break;
      case SDL_MOUSEMOTION:
        std::snprintf(text, size, "MOUSEMOTION at %d,%d window %u", e.motion.x, e.motion.y, e.motion.windowID);
        break;
      case SDL_WINDOWEVENT:
        std::snprintf(text, size, "WINDOWEVENT %s window %u", WindowEventName(e.window.event), e.window.windowID);
        break;
      case SDL_QUIT: std::snprintf(text, size, "QUIT"); break;
      default: std::snprintf(text, size, "event 0x%x", e.type); break;
    }
  }

  // SDL reads the X connection only while its socket has data waiting. But
  // the OpenGL driver waits for replies on the same connection, and whatever
  // events arrive with a reply are read then and kept in the connection's
  // buffer, out of SDL's sight: with nothing more coming, a key pressed just
  // then would wait there for ever. Asking Xlib for the events it has read
  // moves them where SDL's pump finds them.
  void TakeEventsTheConnectionHolds() {
    if (!eventWindow) return;
    unsigned long x = 0;
    Display* display = XDisplayOf(eventWindow, &x);
    if (!display) return;
    if (!InputTraceOn()) {
      XEventsQueued(display, QueuedAfterReading);
      return;
    }
    const int queued = XEventsQueued(display, QueuedAlready);
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    const bool unread = poll(&socket, 1, 0) > 0;
    const int taken = XEventsQueued(display, QueuedAfterReading);
    if (taken > queued && !unread)
      TraceInput("%d X events had been read with a reply and were out of SDL's sight", taken - queued);
  }

  // A line a second while the program pumps, with where SDL sends the keys.
  void TraceAlive() {
    ++pumps_;
    const Uint64 now = SDL_GetTicks64();
    if (now - lastAlive_ < 1000) return;
    lastAlive_ = now;
    SDL_Window* keyboard = video_ ? SDL_GetKeyboardFocus() : nullptr;
    TraceInput("pumping: %u pumps since the last line; SDL keyboard focus window %u", pumps_,
               keyboard ? SDL_GetWindowID(keyboard) : 0);
    pumps_ = 0;
  }

  // One line per SDL event: what it became in our queue, or why nothing.
  void TraceTranslation(const SDL_Event& e, const std::vector<PlatformEvent>& events, size_t before) const {
    char sdl[128], ours[96];
    DescribeSDLEvent(e, sdl, sizeof sdl);
    if (events.size() > before) {
      for (size_t i = before; i < events.size(); ++i)
        TraceInput("sdl %s -> %s", sdl, DescribePlatformEvent(events[i], ours, sizeof ours));
      return;
    }
    const char* why = "ignored";
    if (leftToDialog_)
      why = "ignored: pressed while a dialog was up, the dialog's";
    else if (e.type == SDL_TEXTINPUT)
      why = !events.empty() &&
                    (events.back().kind == PlatformEvent::KeyDown || events.back().kind == PlatformEvent::KeyRepeat)
                ? "merged into the key-down"
                : "ignored: no key-down before it";
    else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && VirtualKeyCode(e.key.keysym.scancode) == kNoKeyCode)
      why = "ignored: no key code";
    else if (e.type == SDL_WINDOWEVENT && !eventWindow)
      why = "ignored: no game window yet";
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      why = focused_        ? "focus passed on to another window of the program"
            : ownFocusLoss_ ? "focus lost by the program's own hide"
                            : "focus lost: a suspend once it lasts";
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      why = "focus back: no resume needed";
    else if (e.type == SDL_WINDOWEVENT && !OurWindow(e.window.windowID))
      why = "ignored: not the game window";
    TraceInput("sdl %s: %s (focused %d, own loss %d, suspend pending %d)", sdl, why, focused_, ownFocusLoss_,
               suspendPending_);
  }

  unsigned pumps_ = 0;
  Uint64 lastAlive_ = 0;
  bool video_ = false;
  bool button_ = false;
  bool focused_ = true;
  // Between the program hiding its focused window and the focus coming back.
  bool ownFocusLoss_ = false;
  // The focus went to another window at lostAt_ and has not come back yet.
  bool suspendPending_ = false;
  bool signalTold_ = false;  // the recorded signal was posted as a quit
  Uint64 lostAt_ = 0;
  // A Suspend was told and no Resume since.
  bool suspended_ = false;
  // The window of the program that holds the focus, when one is known to.
  Uint32 focusWindow_ = 0;
  // A dialog is up: suspend and resume wait for its end (HoldFocusChanges).
  bool holding_ = false;
  bool suspendedAtHold_ = false;
  UInt8 keys_[16] = {};
  // Keys and the button pressed while a dialog was up, not yet released.
  std::bitset<128> dialogKeys_;
  // Keys held as the display held them when a dialog went, which SDL counts
  // let go: until SDL tells of them again, the display is asked.
  std::bitset<128> heldAsTheDisplayHolds_;
  bool dialogButton_ = false;
  // The button held as a dialog came is to be let go once the display no
  // longer holds it (FollowDisplayButton).
  bool checkButton_ = false;
  // The button was let go as the display holds it, with no release from
  // SDL: SDL still holds it until its next release.
  bool sdlHoldsButton_ = false;
  // The event just translated belonged to a dialog and was dropped; the
  // text that follows it, if any, goes with it.
  bool leftToDialog_ = false;
  bool textToDialog_ = false;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
};

SDLEventPlatform& TheSDLPlatform() {
  static SDLEventPlatform platform;
  return platform;
}

}  // namespace

EventPlatform& SDLPlatform() { return TheSDLPlatform(); }

void SetSDLEventWindow(PlatformWindow* window) { TheSDLPlatform().SetWindow(SDLWindowOf(window)); }

PlatformWindow* PlatformWindowOfSDL(SDL_Window* window) { return PlatformWindowOf(window); }

void HoldFocusChanges() { TheSDLPlatform().HoldFocusChanges(); }

void ReleaseFocusChanges(bool takenBack) { TheSDLPlatform().ReleaseFocusChanges(takenBack); }

void FollowWindowEvent(const SDL_Event& e) { TheSDLPlatform().FollowWindowEvent(e); }

void FollowDialogInput(const SDL_Event& e) { TheSDLPlatform().FollowDialogInput(e); }

void FollowDisplayButton() { TheSDLPlatform().FollowDisplayButton(); }

bool PressSDLDropped(const SDL_Event& e) { return TheSDLPlatform().PressSDLDropped(e, true); }

DisplayKeysReader SetDisplayKeysReader(DisplayKeysReader reader) {
  return std::exchange(displayKeysReader, reader ? reader : ReadDisplayKeys);
}

DisplayButtonReader SetDisplayButtonReader(DisplayButtonReader reader) {
  return std::exchange(displayButtonReader, reader ? reader : ReadDisplayButton);
}

void NoteWindowHiddenByProgram(PlatformWindow* window) {
  SDL_Window* sdl = SDLWindowOf(window);
  if (sdl && sdl == eventWindow) TheSDLPlatform().WindowHiddenByProgram(sdl);
}
