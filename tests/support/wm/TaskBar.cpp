// A task bar of the desktop's own for tests under a window manager: a dock
// window along the bottom of the screen that keeps its strip free of other
// windows (_NET_WM_STRUT_PARTIAL). Prints "ready" once the manager's work
// area leaves the strip out, then stays until it is ended.
// Usage: halvane_task_bar HEIGHT

// First: Xlib's macros (Status, ...) would rename the harness's members.
#include "support/e2e/WorkArea.h"
// Then Xlib.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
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
  const Window bar = e2e::MakeBottomDock(x, width, screenHeight, height);
  // The work area's changes come as property changes of the root.
  XSelectInput(x, root, PropertyChangeMask);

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
    const e2e::ScreenRect area = e2e::WorkAreaOn(x);
    const long bottom = area.height > 0 ? area.y + area.height : -1;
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
