/*
 * Maps the game-window calls onto SDL windows: every call does nothing, or returns a neutral
 * value, when the record has no SDL window, and placement goes through the content-based helpers
 * of WindowPlacement. One resize callback is kept, run from an SDL event watch for a single
 * watched window. Per-window extras (a drawing port made on first request and a content colour)
 * live in a map keyed by the window record until ForgetWindowPort erases them.
 */
#include "platform/GameWindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/SDLEventPlatform.h"
#include "platform/sdl/SDLWindow.h"
#include "platform/sdl/WindowPlacement.h"
#include "platform/sdl/XActiveWindow.h"

namespace {

// One callback and one window for the whole program: each SetWindowResizedProc replaces both.
void (*resizedProc)(WindowRef window);
WindowRef watchedWindow;

// Runs as each event enters SDL's queue, so the callback hears of a resize before the event loop
// reads it; returning 1 leaves the event queued.
int WatchResize(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 1;
  if (resizedProc && SDLWindowOf(watchedWindow) && SDL_GetWindowID(SDLWindowOf(watchedWindow)) == e->window.windowID)
    resizedProc(watchedWindow);
  return 1;
}

bool Usable(WindowRef window) { return SDLWindowOf(window) != nullptr; }

// The port stays null until GetWindowPort makes it; the content colour starts white.
struct WindowExtras {
  GWorldPtr port = nullptr;
  RGBColor content = {0xFFFF, 0xFFFF, 0xFFFF};
};

// Allocated once and never freed, so the map is still usable while static objects are being
// destroyed.
std::map<WindowRef, WindowExtras>& Extras() {
  static std::map<WindowRef, WindowExtras>* extras = new std::map<WindowRef, WindowExtras>;
  return *extras;
}

}  // namespace

void SetWindowContentBounds(WindowRef window, const Rect& content) {
  if (!Usable(window)) return;
  // Full screen is left first, so the size set below applies to the windowed state.
  if (SDL_GetWindowFlags(SDLWindowOf(window)) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(SDLWindowOf(window), 0);
  // Without a window manager the size before full screen does not come back
  // by itself.
  SDL_SetWindowSize(SDLWindowOf(window), content.right - content.left, content.bottom - content.top);
  MoveContentTo(SDLWindowOf(window), content.left, content.top);
  PlaceByContent(SDLWindowOf(window));
}

Rect GetWorkArea(WindowRef window, const Rect& screen) {
  if (!Usable(window)) return screen;
  const PlacementArea area =
      WorkAreaWithin(SDLWindowOf(window),
                     PlacementArea{screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top});
  // Rect is top, left, bottom, right: an area at x 0, y 24, 1920 by 1056 gives {24, 0, 1080,
  // 1920}.
  return Rect{SInt16(area.y), SInt16(area.x), SInt16(area.y + area.height), SInt16(area.x + area.width)};
}

Rect GetWindowFrameMargins(WindowRef window) {
  if (!Usable(window)) return Rect{0, 0, 0, 0};
  const FrameMargins m = FrameMarginsOf(SDLWindowOf(window));
  return Rect{SInt16(m.top), SInt16(m.left), SInt16(m.bottom), SInt16(m.right)};
}

Boolean SetWindowFullScreen(WindowRef window, Boolean on) {
  if (!Usable(window)) return false;
  if (on && (SDL_GetWindowFlags(SDLWindowOf(window)) & SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(SDLWindowOf(window));
  return SDL_SetWindowFullscreen(SDLWindowOf(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

Boolean WindowIsFullScreen(WindowRef window) {
  return Usable(window) && (SDL_GetWindowFlags(SDLWindowOf(window)) & SDL_WINDOW_FULLSCREEN) != 0;
}

Rect GetWindowContentBounds(WindowRef window) {
  int x = 0, y = 0, w = 0, h = 0;
  if (Usable(window)) {
    SDL_GetWindowPosition(SDLWindowOf(window), &x, &y);
    SDL_GetWindowSize(SDLWindowOf(window), &w, &h);
  }
  // A window without an SDL window reads as the empty rect at the origin.
  return Rect{SInt16(y), SInt16(x), SInt16(y + h), SInt16(x + w)};
}

void HideWindow(WindowRef window) {
  if (!Usable(window)) return;
  // Noted before the hide, so the note is in place when the hide's window events arrive.
  NoteWindowHiddenByProgram(window->platform);
  SDL_HideWindow(SDLWindowOf(window));
  WaitUntilUnframed(SDLWindowOf(window));
}

void MinimiseWindow(WindowRef window) {
  if (Usable(window)) SDL_MinimizeWindow(SDLWindowOf(window));
}

// Never smaller than half the game's picture, so the menus still fit.
void SetWindowResizable(WindowRef window, Boolean resizable) {
  if (!Usable(window)) return;
  // The minimum is set on every call, whether resizing is turned on or off.
  SDL_SetWindowMinimumSize(SDLWindowOf(window), 320, 240);
  SDL_SetWindowResizable(SDLWindowOf(window), resizable ? SDL_TRUE : SDL_FALSE);
}

void SelectWindow(WindowRef window) {
  if (!Usable(window)) return;
  SDL_ShowWindow(SDLWindowOf(window));
  SDL_RaiseWindow(SDLWindowOf(window));
}

void BringWindowToFront(WindowRef window) {
  if (!Usable(window)) return;
  SDL_Window* w = SDLWindowOf(window);
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
  SDL_ShowWindow(w);
  SDL_RaiseWindow(w);
  // The request comes from the person who started the program again.
  AskToActivate(w);
}

Boolean WindowIsMinimised(WindowRef window) {
  return Usable(window) && (SDL_GetWindowFlags(SDLWindowOf(window)) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SetWindowTitle(WindowRef window, const char* title) {
  if (Usable(window)) SDL_SetWindowTitle(SDLWindowOf(window), title);
}

void SetWindowResizedProc(WindowRef window, void (*proc)(WindowRef window)) {
  // A null window clears the callback; the watch is added only when a first callback arrives and
  // removed only when it is cleared, so it is never registered twice.
  if (!window) proc = nullptr;
  if (!resizedProc && proc) SDL_AddEventWatch(WatchResize, nullptr);
  if (resizedProc && !proc) SDL_DelEventWatch(WatchResize, nullptr);
  resizedProc = proc;
  watchedWindow = proc ? window : nullptr;
}

void PumpWindowEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
}

CGrafPtr GetWindowPort(WindowRef window) {
  if (!window) return nullptr;
  // operator[] creates the entry on first use.
  WindowExtras& extras = Extras()[window];
  if (!extras.port) {
    SInt32 width = 0, height = 0;
    if (Usable(window)) GetWindowContentSize(window, &width, &height);
    // The size is clamped to 1..0x7FFF to fit SInt16: a zero-sized or unusable window gets a 1 by
    // 1 port, and a width of 40000 becomes 32767.
    const Rect bounds{0, 0, SInt16(std::clamp<SInt32>(height, 1, 0x7FFF)),
                      SInt16(std::clamp<SInt32>(width, 1, 0x7FFF))};
    // A failed NewGWorld leaves the port null, so the next call tries again.
    if (NewGWorld(&extras.port, 32, &bounds, nullptr, nullptr, 0) != noErr) extras.port = nullptr;
  }
  return extras.port;
}

void SetWindowContentColor(WindowRef window, const RGBColor* colour) {
  if (window && colour) Extras()[window].content = *colour;
}

RGBColor GetWindowContentColor(WindowRef window) {
  auto found = Extras().find(window);
  // An unknown window reads the white default without adding an entry.
  return found == Extras().end() ? WindowExtras{}.content : found->second.content;
}

void ForgetWindowPort(WindowRef window) {
  auto found = Extras().find(window);
  if (found == Extras().end()) return;
  if (found->second.port) {
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    // The current port must never be left pointing at freed memory.
    if (port == found->second.port) SetGWorld(nullptr, nullptr);
    DisposeGWorld(found->second.port);
  }
  // Erasing the entry also drops the window's content colour.
  Extras().erase(found);
}
