#include "platform/SDLEventPlatform.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/InputFocusState.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformSystem.h"
#include "platform/Trace.h"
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

class SDLEventPlatform : public EventPlatform {
 public:
  SDLEventPlatform() {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Without a display the events still run, so SIGTERM arrives as a quit.
    if (!video_) SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (video_) WatchXDisplayConnection();
    state_.world =
        InputWorld{[](UInt8 map[16]) { return displayKeysReader(map); },
                   [](bool* held) { return displayButtonReader(held); }, [] { return UInt64(SDL_GetTicks64()); },
                   PointerNow, [] { return SDL_HasEvent(SDL_MOUSEBUTTONUP) == SDL_TRUE; }};
    // Every way out of the process, a fatal report included, gives back the
    // pointer grab and the display's gamma.
    atexit(SDL_Quit);
  }

  void Pump() override {
    if (video_) {
      WatchXDisplayConnection();
      EndOnXTrouble();
    }
    TakeEventsTheConnectionHolds();
    SDL_PumpEvents();
    std::vector<PlatformEvent> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      const size_t before = events.size();
      Translate(e, &events);
      if (TraceOn(TraceKind::Input)) TraceTranslation(e, events, before);
    }
    state_.EndOfPump(&events);
    // The termination signals are watched before SDL starts, so SDL leaves
    // them alone and queues no quit of its own: a recorded signal becomes one
    // quit request here.
    if (TerminationSignalled() != signalTold_) {
      signalTold_ = !signalTold_;
      if (signalTold_) {
        events.push_back(Make(PlatformEvent::Quit, GlobalMouse(), false));
        Trace(TraceKind::Input, "termination signal: Quit");
      }
    }
    state_.FollowDisplayButton();
    state_.LetGoWhatTheDisplayLetGo();
    for (const PlatformEvent& p : events) PostPlatformEvent(p);
    if (TraceOn(TraceKind::Input)) TraceAlive();
  }

  void GetKeys(UInt8 map[16]) override { memcpy(map, state_.keys, sizeof state_.keys); }
  bool Button() override { return state_.button; }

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

  bool IsFront() override { return state_.IsFront(eventWindow != nullptr); }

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
    Trace(TraceKind::Input, "game window %u", window ? SDL_GetWindowID(window) : 0);
    eventWindow = window;
    WatchGameWindow(window);
    state_.SetWindow();
  }

  // A dialog of the program's: see InputFocusState.
  void HoldFocusChanges() { state_.HoldFocusChanges(); }

  void ReleaseFocusChanges(bool takenBack) {
    std::vector<PlatformEvent> events;
    state_.ReleaseFocusChanges(takenBack, &events);
    for (const PlatformEvent& p : events) PostPlatformEvent(p);
  }

  // A window event that a dialog's own loop took from SDL's queue.
  void FollowWindowEvent(const SDL_Event& e) {
    std::vector<PlatformEvent> events;
    Translate(e, &events);
    if (TraceOn(TraceKind::Input)) TraceTranslation(e, events, 0);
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
        what = state_.DialogKey(code, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return;
        what = state_.DialogButton(e.type == SDL_MOUSEBUTTONDOWN);
        break;
      default: return;
    }
    if (!TraceOn(TraceKind::Input)) return;
    char sdl[128];
    DescribeSDLEvent(e, sdl, sizeof sdl);
    Trace(TraceKind::Input, "dialog took sdl %s: %s", sdl, what);
  }

  void FollowDisplayButton() { state_.FollowDisplayButton(); }

  bool PressSDLDropped(const SDL_Event& e, bool forDialog) {
    const bool leftRelease = e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT;
    return state_.PressSDLDropped(leftRelease, e.type == SDL_MOUSEMOTION, forDialog);
  }

  void WindowHiddenByProgram(SDL_Window* window) { state_.WindowHiddenByProgram(window && window == eventWindow); }

 private:
  bool OurWindow(Uint32 id) const { return eventWindow && SDL_GetWindowID(eventWindow) == id; }

  Point WindowPoint(Uint32 id, int x, int y) const {
    int wx = 0, wy = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_GetWindowPosition(w, &wx, &wy);
    return Point{SInt16(wy + y), SInt16(wx + x)};
  }

  PlatformEvent Make(PlatformEvent::Kind kind, Point where, bool withModifiers) const {
    return state_.Make(kind, where, withModifiers);
  }

  static Point PointerNow();

  void TranslateWindow(const SDL_WindowEvent& w, std::vector<PlatformEvent>* out) {
    // Before the game window opens (an alert at start-up) the program is in
    // front whatever the focus does.
    if (eventWindow && w.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      state_.FocusGained(w.windowID, out);
      return;
    }
    if (eventWindow && w.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      state_.FocusLost(w.windowID);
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
    const bool dialogText = state_.StartEvent();
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const UInt8 code = VirtualKeyCode(e.key.keysym.scancode);
        if (code == kNoKeyCode) break;
        state_.Key(code, e.type == SDL_KEYDOWN, e.key.repeat != 0, e.key.windowID, out);
        break;
      }
      case SDL_TEXTINPUT: state_.Text(e.text.text, dialogText, out); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        state_.LeftButton(e.type == SDL_MOUSEBUTTONDOWN, WindowPoint(e.button.windowID, e.button.x, e.button.y), out);
        break;
      case SDL_MOUSEMOTION:
        state_.Motion(WindowPoint(e.motion.windowID, e.motion.x, e.motion.y), SInt16(e.motion.xrel),
                      SInt16(e.motion.yrel), out);
        break;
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
    if (!TraceOn(TraceKind::Input)) {
      XEventsQueued(display, QueuedAfterReading);
      return;
    }
    const int queued = XEventsQueued(display, QueuedAlready);
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    const bool unread = poll(&socket, 1, 0) > 0;
    const int taken = XEventsQueued(display, QueuedAfterReading);
    if (taken > queued && !unread)
      Trace(TraceKind::Input, "%d X events had been read with a reply and were out of SDL's sight", taken - queued);
  }

  // A line a second while the program pumps, with where SDL sends the keys.
  void TraceAlive() {
    ++pumps_;
    const Uint64 now = SDL_GetTicks64();
    if (now - lastAlive_ < 1000) return;
    lastAlive_ = now;
    SDL_Window* keyboard = video_ ? SDL_GetKeyboardFocus() : nullptr;
    Trace(TraceKind::Input, "pumping: %u pumps since the last line; SDL keyboard focus window %u", pumps_,
          keyboard ? SDL_GetWindowID(keyboard) : 0);
    pumps_ = 0;
  }

  // One line per SDL event: what it became in our queue, or why nothing.
  void TraceTranslation(const SDL_Event& e, const std::vector<PlatformEvent>& events, size_t before) const {
    char sdl[128], ours[96];
    DescribeSDLEvent(e, sdl, sizeof sdl);
    if (events.size() > before) {
      for (size_t i = before; i < events.size(); ++i)
        Trace(TraceKind::Input, "sdl %s -> %s", sdl, DescribePlatformEvent(events[i], ours, sizeof ours));
      return;
    }
    const char* why = "ignored";
    if (state_.leftToDialog)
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
      why = state_.focused        ? "focus passed on to another window of the program"
            : state_.ownFocusLoss ? "focus lost by the program's own hide"
                                  : "focus lost: a suspend once it lasts";
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      why = "focus back: no resume needed";
    else if (e.type == SDL_WINDOWEVENT && !OurWindow(e.window.windowID))
      why = "ignored: not the game window";
    Trace(TraceKind::Input, "sdl %s: %s (focused %d, own loss %d, suspend pending %d)", sdl, why, state_.focused,
          state_.ownFocusLoss, state_.suspendPending);
  }

  unsigned pumps_ = 0;
  Uint64 lastAlive_ = 0;
  bool video_ = false;
  bool signalTold_ = false;  // the recorded signal was posted as a quit
  // The focus, the keys and the button, and what of the input is a dialog's.
  InputFocusState state_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
};

SDLEventPlatform& TheSDLPlatform() {
  static SDLEventPlatform platform;
  return platform;
}

Point SDLEventPlatform::PointerNow() { return TheSDLPlatform().GlobalMouse(); }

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
