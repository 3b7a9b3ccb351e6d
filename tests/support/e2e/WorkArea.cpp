/*
 * Makes a dock window that reserves a strip at the bottom, and reads the work area, frames and
 * window types from a display. BottomDock maps its dock when constructed and destroys it in its
 * destructor. WaitUntilKeptFree polls until the manager has honoured the strut. The Desktop
 * wrappers just forward the desktop's connection to the On functions, which read root or window
 * properties through LongProperty.
 */
#include "support/e2e/WorkArea.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/Poll.h"

namespace e2e {

namespace {

Atom Intern(Display* x, const char* name) { return XInternAtom(x, name, False); }

}  // namespace

XWindow MakeBottomDock(Display* x, int screenWidth, int screenHeight, int height) {
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, screenHeight - height, unsigned(screenWidth),
                                            unsigned(height), 0, 0, 0x303030);
  const long dock = long(Intern(x, "_NET_WM_WINDOW_TYPE_DOCK"));
  XChangeProperty(x, window, Intern(x, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // Left, right, top, bottom; then the start and end of each strip along
  // its edge.
  const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screenWidth - 1};
  XChangeProperty(x, window, Intern(x, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(x, window, Intern(x, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  // Where it was made, not where the manager would put a new window.
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  hints.x = 0;
  hints.y = screenHeight - height;
  // Without these hints, a manager may move the dock to where it places new windows instead of the
  // bottom edge.
  XSetWMNormalHints(x, window, &hints);
  XMapWindow(x, window);
  XSync(x, False);
  return window;
}

BottomDock::BottomDock(Desktop& desktop, int height)
    : desktop_(desktop),
      height_(height),
      window_(MakeBottomDock(desktop.X(), desktop.Width(), desktop.Height(), height)) {}

BottomDock::~BottomDock() {
  XDestroyWindow(desktop_.X(), window_);
  XSync(desktop_.X(), False);
}

bool BottomDock::WaitUntilKeptFree() {
  // A manager that has just announced itself may still drop a request to
  // map a window made meanwhile: the request goes again until it is taken.
  auto asked = Clock::now();
  auto askAgain = [&] {
    // The map request is sent again at most every 500 ms, and only while the dock is not yet
    // shown.
    if (desktop_.IsShown(window_) || Clock::now() - asked < Millis(500)) return;
    XMapWindow(desktop_.X(), window_);
    XSync(desktop_.X(), False);
    asked = Clock::now();
  };
  return PollUntil(
      [&] {
        const ScreenRect area = WorkArea(desktop_);
        // On a 768-high screen with a 40-high dock, this waits until the work area is non-empty
        // and ends at or above 728, and the dock's content sits at y 728.
        return area.height > 0 && area.y + area.height <= desktop_.Height() - height_ &&
               desktop_.ContentRect(window_).y == desktop_.Height() - height_;
      },
      askAgain);
}

std::string BottomDock::Describe() { return "dock " + desktop_.DescribeFrames(window_); }

ScreenRect WorkArea(Desktop& desktop) { return WorkAreaOn(desktop.X()); }

ScreenRect FrameRect(Desktop& desktop, XWindow window) { return FrameRectOn(desktop.X(), window); }

std::vector<std::string> WindowTypes(Desktop& desktop, XWindow window) { return WindowTypesOn(desktop.X(), window); }

bool LiesWithin(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

ScreenRect WorkAreaOn(Display* x) {
  const Window root = DefaultRootWindow(x);
  const auto areas = LongProperty(x, root, "_NET_WORKAREA", XA_CARDINAL);
  const auto current = LongProperty(x, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  // _NET_WORKAREA holds four numbers for each desktop, so desktop 1 uses entries 4 to 7. When
  // there is no single current-desktop value, the first desktop's area is used.
  const size_t first = current.size() == 1 ? current[0] * 4 : 0;
  // A property too short to hold that desktop's four numbers gives the empty rectangle.
  if (areas.size() < first + 4) return ScreenRect{};
  return ScreenRect{int(areas[first]), int(areas[first + 1]), int(areas[first + 2]), int(areas[first + 3])};
}

ScreenRect FrameRectOn(Display* x, XWindow window) {
  Window at = window;
  // The loop climbs parents until it reaches the window whose parent is the root. More than eight
  // levels of nesting, or a failed query, gives the empty rectangle.
  for (int depth = 0; depth < 8; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, at, &root, &parent, &children, &count)) return ScreenRect{};
    if (children) XFree(children);
    if (parent == root) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(x, at, &a)) return ScreenRect{};
      // The parent is the root here, so x and y are screen coordinates. The size adds the border
      // on both sides.
      return ScreenRect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    }
    at = parent;
  }
  return ScreenRect{};
}

std::vector<std::string> WindowTypesOn(Display* x, XWindow window) {
  std::vector<std::string> names;
  for (unsigned long atom : LongProperty(x, window, "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
    char* name = XGetAtomName(x, atom);
    // An atom with no name is kept as "", so the list keeps the property's order and length.
    names.push_back(name ? name : "");
    if (name) XFree(name);
  }
  return names;
}

}  // namespace e2e
