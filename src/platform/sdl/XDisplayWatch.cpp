// The X connection SDL opens: Xlib's own handling of a broken connection
// calls exit(), whose handlers (SDL_Quit among them) talk to the dead server
// and never return. The program's handler takes its place.
#include "platform/sdl/XDisplayWatch.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/DisplayLost.h"
#include "platform/sdl/XActiveWindow.h"
#include "platform/sdl/XErrorHandler.h"

namespace {

int OnXConnectionLost(Display*) { DisplayLost(); }

// The connection the program's windows are watched on (opened with the
// first watch), each SDL window's X window as watched, the X windows
// destroyed meanwhile, and the game window.
struct DestructionWatch {
  Display* display = nullptr;
  std::map<SDL_Window*, unsigned long> watched;
  std::vector<unsigned long> destroyed;
  SDL_Window* game = nullptr;
};
DestructionWatch destruction;

// Takes what came on the watch's connection: each watched window destroyed.
void TakeDestructions() {
  if (!destruction.display) return;
  while (XPending(destruction.display) > 0) {
    XEvent e;
    XNextEvent(destruction.display, &e);
    if (e.type != DestroyNotify) continue;
    for (const auto& [sdl, x] : destruction.watched)
      if (x == e.xdestroywindow.window) destruction.destroyed.push_back(x);
  }
}

}  // namespace

void WatchXDisplayConnection() {
  InstallXErrorHandler();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnXConnectionLost);
}

void WaitForXEvents(SDL_Window* window, Uint32 ms, int alsoWatched) {
  unsigned long x = 0;
  Display* display = XDisplayOf(window, &x);
  if (!display) {
    SDL_Delay(std::min<Uint32>(ms, 10));
    return;
  }
  // What the requests still to send bring back is waited for too; events
  // already read wait in Xlib's queue, out of the socket's sight.
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
  pollfd sockets[2] = {{ConnectionNumber(display), POLLIN, 0}, {alsoWatched, POLLIN, 0}};
  poll(sockets, alsoWatched >= 0 ? 2 : 1, int(ms));
}

void WatchForDestruction(SDL_Window* window) {
  unsigned long x = 0;
  Display* sdl = XDisplayOf(window, &x);
  if (!sdl || !x) return;
  const auto found = destruction.watched.find(window);
  if (found != destruction.watched.end() && found->second == x) return;
  if (!destruction.display) destruction.display = XOpenDisplay(DisplayString(sdl));
  if (!destruction.display) return;
  destruction.watched[window] = x;
  // Many clients may each ask for a window's structure events; the
  // window's end is one of them.
  XSelectInput(destruction.display, x, StructureNotifyMask);
  XFlush(destruction.display);
}

void WatchGameWindow(SDL_Window* window) {
  destruction.game = window;
  if (window) WatchForDestruction(window);
}

void ForgetDestructionWatch(SDL_Window* window) {
  const auto found = destruction.watched.find(window);
  if (found == destruction.watched.end()) return;
  // Its end, when it comes, is the program's own, and goes unheeded.
  const unsigned long x = found->second;
  destruction.watched.erase(found);
  destruction.destroyed.erase(std::remove(destruction.destroyed.begin(), destruction.destroyed.end(), x),
                              destruction.destroyed.end());
  if (destruction.game == window) destruction.game = nullptr;
}

bool DestroyedElsewhere(SDL_Window* window) {
  if (!destruction.watched.count(window)) return false;
  WatchForDestruction(window);
  TakeDestructions();
  const unsigned long x = destruction.watched[window];
  return std::find(destruction.destroyed.begin(), destruction.destroyed.end(), x) != destruction.destroyed.end();
}

void EndOnXTrouble() {
  if (const char* error = OwnXError()) DisplayLost(error);
  if (destruction.game && DestroyedElsewhere(destruction.game))
    DisplayLost("the game window was destroyed by another program");
}
