// Inside the SDL implementation: the X connection SDL reads.
#pragma once

#include <SDL.h>

// Routes a broken X connection to DisplayLost (platform/DisplayLost.h). Does
// nothing under another video driver; safe to call again (SDL may install
// handlers of its own).
void WatchXDisplayConnection();
// Waits until the X connection of `window` has something for SDL's pump to
// read (on its socket, or already read into Xlib's queue with a reply), or
// the other socket `alsoWatched` (when not -1) has data, at most `ms`
// milliseconds; returns at once when something is there. Under another
// video driver, with no connection to wait on, it waits 10 ms at most.
void WaitForXEvents(SDL_Window* window, Uint32 ms, int alsoWatched = -1);
