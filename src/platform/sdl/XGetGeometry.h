// Inside the SDL implementation: the program's own XGetGeometry
// (XGetGeometry.cpp), which every library calls in place of Xlib's and which
// answers a window of no size where Xlib's query fails.
#pragma once

// Looks up Xlib's own XGetGeometry, which the program's asks, and says on
// standard error when it cannot be found (every window is then of no size to
// OpenGL). True when found. The X error handler's install, as the program
// loads, asks it: the two go into a program together.
bool FindXlibsGeometry();
