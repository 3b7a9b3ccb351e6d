/*
 * Reads a window's WM_TRANSIENT_FOR hint over the desktop's connection, and answers 0 when it is
 * unset.
 */
#include "support/e2e/Transient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

XWindow TransientFor(Desktop& desktop, XWindow window) {
  Window over = 0;
  return XGetTransientForHint(desktop.X(), window, &over) ? over : 0;
}

}  // namespace e2e
