// Inside the SDL implementation: an SDL window's X window, the window
// manager's frame around it, and what the manager says of the focus, and
// asking it for the focus. Under another video driver there is nothing to
// say (0 or null) and nothing is asked.
#pragma once

struct SDL_Window;
struct _XDisplay;

// The X connection of an SDL window, with its X window in `x`; null under
// another video driver (or for a null window), `x` then untouched.
_XDisplay* XDisplayOf(SDL_Window* window, unsigned long* x);
// The X window of an SDL window; 0 when it has none.
unsigned long XWindowOf(SDL_Window* window);
// While one lives, X errors on the connection are ignored (the failing
// request answers as failed): for requests about windows another client may
// destroy at any moment, such as a window manager's frames. An error is
// otherwise fatal to the program.
class XErrorsIgnored {
 public:
  explicit XErrorsIgnored(_XDisplay* display);
  ~XErrorsIgnored();
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  _XDisplay* display_;
  void (*previous_)();  // the handler before, as Xlib's XErrorHandler
};

// The window's outermost ancestor below the root, in `outermost`: its frame
// once the window manager has framed it, the window itself while it is not.
// False when the tree cannot be read.
bool OutermostWindow(_XDisplay* display, unsigned long window, unsigned long* outermost);
// The window the window manager names active (its _NET_ACTIVE_WINDOW), asked
// on the connection of `ours`; 0 when it names none.
unsigned long ActiveXWindow(SDL_Window* ours);
// While one lives, the window manager naming another window active is heard
// on a connection of its own (SDL's connection is left as SDL set it up):
// its socket, for a wait on the X server to wake on it, and Heard, which
// takes what came. Nothing is heard under another video driver.
class ActiveWindowWatched {
 public:
  explicit ActiveWindowWatched(SDL_Window* ours);
  ~ActiveWindowWatched();
  ActiveWindowWatched(const ActiveWindowWatched&) = delete;
  ActiveWindowWatched& operator=(const ActiveWindowWatched&) = delete;
  // The connection's socket; -1 when there is none.
  int Socket() const;
  // Takes the events that came, so that the socket is quiet until the next.
  void Heard();

 private:
  _XDisplay* display_ = nullptr;
};
// Asks the window manager to make the window active as a person's request
// would (a task bar's click): SDL asks as an application, which a window
// manager that prevents focus stealing may refuse while the person works in
// another window.
void AskToActivate(SDL_Window* window);
