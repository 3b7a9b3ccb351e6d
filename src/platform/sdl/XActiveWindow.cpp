/*
 * Finds an SDL window's X connection and X window through SDL's window-manager info, and the other
 * calls build on that lookup. XErrorsIgnored swaps a do-nothing error handler in for one object's
 * lifetime. OutermostWindow climbs the tree to the frame. ActiveXWindow reads the root's
 * active-window property, ActiveWindowWatched listens for root property changes on a second
 * connection, and AskToActivate sends the manager an activation request.
 */
#include "platform/sdl/XActiveWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl/XErrorHandler.h"

// `x` is written only on success, so callers start it at None or 0 and test the returned display.
Display* XDisplayOf(SDL_Window* window, unsigned long* x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  *x = info.info.x11.window;
  return info.info.x11.display;
}

unsigned long XWindowOf(SDL_Window* window) {
  unsigned long x = None;
  return XDisplayOf(window, &x) ? x : 0;
}

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XErrorsIgnored::XErrorsIgnored(Display* display) : display_(display) {
  // The handler put back at the end is the program's, or one over it.
  InstallXErrorHandler();
  // Errors of earlier requests still go to the handler they were made under.
  XSync(display_, False);
  // Stored as a plain function pointer because the header names no Xlib types; the destructor
  // casts it back.
  previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(IgnoreXError));
}

XErrorsIgnored::~XErrorsIgnored() {
  // Syncing before restoring makes errors from requests made during this lifetime arrive while
  // they are still ignored.
  XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

bool OutermostWindow(Display* display, unsigned long window, unsigned long* outermost) {
  // The manager may destroy a frame between two steps of the walk.
  XErrorsIgnored ignored(display);
  ::Window at = window;
  // Window managers nest a client at most a few windows deep.
  for (int depth = 0; depth < 8; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A window destroyed mid-walk makes the query fail quietly, giving false.
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    // A client reparented into frame F, whose parent is the root, yields F; an unframed client
    // directly under the root yields itself.
    if (parent == root) {
      *outermost = at;
      return true;
    }
    at = parent;
  }
  // A chain still not reaching the root after eight parents gives false.
  return false;
}

unsigned long ActiveXWindow(SDL_Window* ours) {
  unsigned long x = None;
  Display* display = XDisplayOf(ours, &x);
  if (!display) return 0;
  const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
  if (property == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long active = 0;
  // Only the first item is read, and an answer must hold exactly one.
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count == 1)
    active = *reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items back as longs
  if (data) XFree(data);
  return active;
}

ActiveWindowWatched::ActiveWindowWatched(SDL_Window* ours) {
  unsigned long x = None;
  Display* sdl = XDisplayOf(ours, &x);
  if (!sdl) return;
  display_ = XOpenDisplay(DisplayString(sdl));
  if (!display_) return;
  // Every property change on the root wakes this socket, not only the active window's.
  XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
  XFlush(display_);
}

ActiveWindowWatched::~ActiveWindowWatched() {
  if (display_) XCloseDisplay(display_);
}

int ActiveWindowWatched::Socket() const { return display_ ? ConnectionNumber(display_) : -1; }

void ActiveWindowWatched::Heard() {
  if (!display_) return;
  // Events are discarded unread: only their arrival matters, to wake a poll on Socket.
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
  }
}

void AskToActivate(SDL_Window* window) {
  unsigned long x = None;
  Display* display = XDisplayOf(window, &x);
  if (!display) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = x;
  e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // the source: a pager
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}
