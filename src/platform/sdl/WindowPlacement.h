// Inside the SDL implementation: windows placed by their content, on the
// screen's work area. A window's size hints ask the window manager to keep
// its content where a move puts it (static gravity), whatever frame goes
// around it; a manager that ignores that has the window moved again by what
// the content is off. Wherever the content is wanted, the frame's title bar
// stays on the work area. Under another video driver, or with no window
// manager, nothing is done beyond the move.
#pragma once

#include <SDL.h>

struct PlacementArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// How far a window manager's frame reaches beyond the content on each side.
struct FrameMargins {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Keeps (x, y) (global pixels) as the place of the window's content for the
// next PlaceByContent, and moves the window there, but for a shown window
// under a window manager, which PlaceByContent alone moves.
void MoveContentTo(SDL_Window* window, int x, int y);
// Forgets the window's wanted place and the frame last seen around it: for
// a window about to be destroyed, before a later window may come at its
// address. A window in full screen keeps both: PlaceByContent leaves it
// alone meanwhile, and the frame seen before answers FrameMarginsOf while it
// has none.
void ForgetWantedPlace(SDL_Window* window);
// For a shown window with a wanted place: waits on the window system's
// events (half a second at most) until the window manager has shown it at
// its size, then puts its content on the wanted place, moved as little as
// keeps the frame's title bar on the work area. A manager that has not shown
// it by then is asked to put the content on the wanted place as it stands.
void PlaceByContent(SDL_Window* window);
// The work area (_NET_WORKAREA) within `screen`; `screen` itself where the
// window manager names none.
PlacementArea WorkAreaWithin(SDL_Window* window, const PlacementArea& screen);
// The frame the window manager puts (or will put, asked before the window
// shows) around the window; none without a manager, or where it does not say.
FrameMargins FrameMarginsOf(SDL_Window* window);
// Under a window manager that frames its windows, hiding a window makes the
// manager take it out of its frame and destroy the frame. Moving the window
// asks the frame where it is; asked while the manager is destroying it, the
// X server answers with an error that ends the program. So a hidden window
// is waited for (briefly) until it is back on the root window.
void WaitUntilUnframed(SDL_Window* window);
// Tells the window manager that the window is a dialog.
void TypeAsDialog(SDL_Window* window);
