#include "platform/sdl/WindowPlacement.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>

namespace {

struct Wanted {
  int x, y;
};

std::map<SDL_Window*, Wanted>& WantedPlaces() {
  static std::map<SDL_Window*, Wanted>* places = new std::map<SDL_Window*, Wanted>;
  return *places;
}

// A window manager that follows the desktop's conventions runs on the
// display (it names its check window on the root).
bool ManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     data && count == 1;
  if (data) XFree(data);
  return named;
}

// The window's outermost window below the root (its frame, once framed):
// false when the window is not in a frame yet or the tree cannot be read.
bool FrameOf(Display* display, ::Window window, ::Window* frame) {
  ::Window at = window;
  for (int depth = 0; depth < 8; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) {
      *frame = at;
      return at != window;
    }
    at = parent;
  }
  return false;
}

// The top-left corner of a window on the screen.
bool RootPosition(Display* display, ::Window window, int* x, int* y) {
  ::Window child = 0;
  return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
}

}  // namespace

void WantContentAt(SDL_Window* window, int x, int y) {
  if (window) WantedPlaces()[window] = Wanted{x, y};
}

void ForgetWantedPlace(SDL_Window* window) { WantedPlaces().erase(window); }

void PlaceByContent(SDL_Window* window) {
  auto found = WantedPlaces().find(window);
  if (found == WantedPlaces().end()) return;
  const Wanted wanted = found->second;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const ::Window own = info.info.x11.window;
  // Without a window manager the window itself is placed, exactly.
  if (!ManagerRuns(display)) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // Framed, shown and at its size: the frame around the content is final.
  ::Window frame = 0;
  XWindowAttributes attributes{};
  const Uint64 until = SDL_GetTicks64() + 500;
  for (;;) {
    XSync(display, False);
    const bool settled = FrameOf(display, own, &frame) && XGetWindowAttributes(display, own, &attributes) &&
                         attributes.map_state == IsViewable && attributes.width == width && attributes.height == height;
    if (settled) break;
    if (SDL_GetTicks64() >= until) return;
    SDL_Delay(2);
  }
  int contentX = 0, contentY = 0, frameX = 0, frameY = 0;
  if (!RootPosition(display, own, &contentX, &contentY) || !RootPosition(display, frame, &frameX, &frameY)) return;
  if (contentX == wanted.x && contentY == wanted.y) return;
  // A move asks for the frame's place (the window's gravity is north-west):
  // the frame goes as far as the content is off.
  XMoveWindow(display, own, frameX + wanted.x - contentX, frameY + wanted.y - contentY);
  const Uint64 moved = SDL_GetTicks64() + 500;
  while (SDL_GetTicks64() < moved) {
    XSync(display, False);
    if (RootPosition(display, own, &contentX, &contentY) && contentX == wanted.x && contentY == wanted.y) break;
    SDL_Delay(2);
  }
  // SDL learns the new place from the window manager's notice.
  SDL_PumpEvents();
}
