// Inside the SDL implementation: what the X window manager says of the
// focus, and asking it for the focus. Under another video driver there is
// nothing to say (0) and nothing is asked.
#pragma once

struct SDL_Window;

// The X window of an SDL window; 0 when it has none.
unsigned long XWindowOf(SDL_Window* window);
// The window the window manager names active (its _NET_ACTIVE_WINDOW), asked
// on the connection of `ours`; 0 when it names none.
unsigned long ActiveXWindow(SDL_Window* ours);
// Asks the window manager to make the window active as a person's request
// would (a task bar's click): SDL asks as an application, which a window
// manager that prevents focus stealing may refuse while the person works in
// another window.
void AskToActivate(SDL_Window* window);
