// The desktop as the window manager has it, read by the tests on a
// connection of their own: the work area, a window's frame and the kinds a
// window says it is. Read so, not through the program's own code, a program
// that takes the whole screen for the work area, or its frame for none, is
// seen to.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/PlatformTypes.h"

// The work area (_NET_WORKAREA); the main screen where none is named (no
// window manager). Under the harness's task bar (HALVANE_TASK_BAR), a work
// area that does not leave the bar's strip out fails the calling test.
Rect WorkAreaSeen();
// The window's outermost window below the root: its frame under a window
// manager; an empty rectangle when it cannot be read.
Rect FrameSeen(SDL_Window* window);
// The window's _NET_WM_WINDOW_TYPE, by name, the preferred kind first.
std::vector<std::string> WindowTypesSeen(SDL_Window* window);
// The first rectangle lies wholly within the second.
bool WhollyWithin(const Rect& inner, const Rect& outer);
std::string Describe(const Rect& r);
