/*
 * Reads window-manager properties to tell a window's stacking order relative to another window and
 * whether it is iconified.
 */
#include "support/e2e/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace e2e {

bool LiesAbove(Desktop& desktop, XWindow upper, XWindow lower) {
  // Bottom first.
  auto order = LongProperty(desktop.X(), DefaultRootWindow(desktop.X()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
  // Later entries lie higher in the stack, so upper must come after lower; the answer is false
  // when either window is absent from the list.
  return u != order.end() && l != order.end() && u > l;
}

bool IsIconic(Desktop& desktop, XWindow window) {
  Atom wmState = XInternAtom(desktop.X(), "WM_STATE", False);
  auto state = LongProperty(desktop.X(), window, "WM_STATE", wmState);
  // The answer is false when WM_STATE is missing, that is, when the manager never set it.
  return !state.empty() && state[0] == IconicState;
}

}  // namespace e2e
