#include "platform/sdl/XErrorHandler.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

namespace {

XErrorHandler previous = nullptr;

// The error names a window that is not there (any longer).
bool AboutAGoneWindow(const XErrorEvent& e) {
  return e.error_code == BadWindow || e.error_code == BadDrawable ||
         (e.error_code == BadMatch && e.request_code == X_SetInputFocus);
}

const char* ErrorName(unsigned char code) {
  switch (code) {
    case BadWindow: return "BadWindow";
    case BadDrawable: return "BadDrawable";
    case BadMatch: return "BadMatch";
    default: return "error";
  }
}

int OnXError(Display* display, XErrorEvent* e) {
  if (AboutAGoneWindow(*e)) {
    std::fprintf(stderr, "halvane: X %s ignored (request %u.%u, resource 0x%lx): the window is gone\n",
                 ErrorName(e->error_code), unsigned(e->request_code), unsigned(e->minor_code), e->resourceid);
    return 0;
  }
  return previous ? previous(display, e) : 0;
}

}  // namespace

bool InstallXErrorHandler() {
  if (!previous) previous = XSetErrorHandler(OnXError);
  return true;
}

namespace {

// Before main, and so before any connection SDL opens.
[[maybe_unused]] const bool installedAsTheProgramLoads = InstallXErrorHandler();

}  // namespace
