// Inside the SDL implementation: windows placed by their content. A window
// moved before the window manager has framed it (or while SDL does not yet
// know the frame) gets its frame, not its content, put on the place asked
// for; once the frame is there, the window is moved again by what it is off.
// Under another video driver, or with no window manager, nothing is done.
#pragma once

#include <SDL.h>

// Where the window's content is to be (global pixels), for the next
// PlaceByContent.
void WantContentAt(SDL_Window* window, int x, int y);
// The window's place is no longer the program's (full screen, or it goes).
void ForgetWantedPlace(SDL_Window* window);
// For a shown window with a wanted place: waits briefly until the window
// manager has framed it at its size, then moves it so that its content lies
// on the wanted place.
void PlaceByContent(SDL_Window* window);
