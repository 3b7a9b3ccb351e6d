// A task bar of the desktop's own for tests under a window manager: a dock
// window along the bottom of the screen that keeps its strip free of other
// windows (_NET_WM_STRUT_PARTIAL). Prints "ready" once the manager's work
// area leaves the strip out, then stays until it is ended.
// Usage: halvane_task_bar HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

Atom Intern(Display* x, const char* name) { return XInternAtom(x, name, False); }

long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The bottom of the work area on the current desktop; -1 while none is named.
long WorkAreaBottom(Display* x) {
  const Window root = DefaultRootWindow(x);
  long desktop = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, root, Intern(x, "_NET_CURRENT_DESKTOP"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count == 1)
    desktop = reinterpret_cast<const long*>(data)[0];
  if (data) XFree(data);
  data = nullptr;
  long bottom = -1;
  if (XGetWindowProperty(x, root, Intern(x, "_NET_WORKAREA"), 0, 1024, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count >= static_cast<unsigned long>(desktop * 4 + 4)) {
    const long* area = reinterpret_cast<const long*>(data) + desktop * 4;
    bottom = area[1] + area[3];
  }
  if (data) XFree(data);
  return bottom;
}

bool Viewable(Display* x, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable;
}

}  // namespace

int main(int argc, char** argv) {
  const int height = argc == 2 ? std::atoi(argv[1]) : 0;
  if (height <= 0) {
    std::fprintf(stderr, "usage: %s HEIGHT\n", argv[0]);
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "task bar: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(x);
  const int width = DisplayWidth(x, DefaultScreen(x)), screenHeight = DisplayHeight(x, DefaultScreen(x));
  const Window bar =
      XCreateSimpleWindow(x, root, 0, screenHeight - height, unsigned(width), unsigned(height), 0, 0, 0x303030);
  const long dock = long(Intern(x, "_NET_WM_WINDOW_TYPE_DOCK"));
  XChangeProperty(x, bar, Intern(x, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // Left, right, top, bottom; then the start and end of each strip along
  // its edge.
  const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
  XChangeProperty(x, bar, Intern(x, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(x, bar, Intern(x, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  // Where it was made, not where the manager would put a new window.
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  hints.x = 0;
  hints.y = screenHeight - height;
  XSetWMNormalHints(x, bar, &hints);
  // The work area's changes come as property changes of the root.
  XSelectInput(x, root, PropertyChangeMask);
  XMapWindow(x, bar);
  XSync(x, False);

  // A manager that has just announced itself may still drop a request to
  // map a window made meanwhile: the request goes again until it is taken.
  const long deadline = NowMs() + 10000;
  long asked = NowMs();
  for (;;) {
    XSync(x, False);
    while (XPending(x)) {
      XEvent e;
      XNextEvent(x, &e);
    }
    const long bottom = WorkAreaBottom(x);
    if (Viewable(x, bar) && bottom >= 0 && bottom <= screenHeight - height) break;
    const long now = NowMs();
    if (now >= deadline) {
      std::fprintf(stderr, "task bar: the work area still reaches %ld, the screen %d high\n", bottom, screenHeight);
      return 1;
    }
    if (!Viewable(x, bar) && now - asked >= 500) {
      XMapWindow(x, bar);
      asked = now;
    }
    // Woken by the server's next word; at most half a second, for the
    // request to map again.
    pollfd socket{ConnectionNumber(x), POLLIN, 0};
    poll(&socket, 1, int(std::min<long>(deadline - now, 500)));
  }
  std::printf("ready\n");
  std::fflush(stdout);
  // Stays, and with it the strip, until ended.
  for (;;) {
    XEvent e;
    XNextEvent(x, &e);
  }
}
