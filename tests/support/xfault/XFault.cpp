// A stand-in for a fault of the program's own in its X requests, for the
// e2e tests of how the program ends on one: preloaded into the program
// (LD_PRELOAD), it sends one request the X server must refuse (a FreePixmap
// of a pixmap that does not exist: BadPixmap) on the program's own
// connection, once the file that HALVANE_X_FAULT_WHEN names exists. It
// sends it from the program's own reading of its X connection at each pump
// (XEventsQueued), so the request is the program's, among its others.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" int XEventsQueued(Display* display, int mode) {
  using Real = int (*)(Display*, int);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XEventsQueued"));
  static bool sent = false;
  const char* when = std::getenv("HALVANE_X_FAULT_WHEN");
  if (!sent && when && *when && access(when, F_OK) == 0) {
    sent = true;
    // An id of the program's own range that it never gave anything.
    XFreePixmap(display, XAllocID(display));
    XFlush(display);
    std::fprintf(stderr, "x fault shim: sent a FreePixmap of no pixmap\n");
  }
  return real(display, mode);
}
