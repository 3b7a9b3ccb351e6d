/*
 * Opens a connection to the display of $DISPLAY, reads at most one window from the root's
 * _NET_SUPPORTING_WM_CHECK property, and closes the connection again.
 */
#include "WindowManagerCheck.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool WindowManagerRuns() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool runs = false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (check != None && XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success) {
    // A missing property reads as zero items.
    runs = count == 1;
    if (data) XFree(data);
  }
  XCloseDisplay(display);
  return runs;
}
