// The X connection SDL opens: Xlib's own handling of a broken connection
// calls exit(), whose handlers (SDL_Quit among them) talk to the dead server
// and never return. The program's handler takes its place.
#include "platform/sdl/XDisplayWatch.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "platform/DisplayLost.h"
#include "platform/sdl/XActiveWindow.h"
#include "platform/sdl/XErrorHandler.h"

namespace {

int OnXConnectionLost(Display*) { DisplayLost(); }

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
