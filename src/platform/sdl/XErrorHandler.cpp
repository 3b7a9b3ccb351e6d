#include "platform/sdl/XErrorHandler.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {

XErrorHandler previous = nullptr;
// The process that installed the handler: a child forked from it (a message
// box's) has no main loop to end it.
pid_t installer = 0;

// The first error code of GLX on the server; -1 while not known.
int glxErrors = -1;
// GLX's errors about a drawable or window, by their number after the first.
constexpr int kGLXBadDrawable = 2, kGLXBadCurrentWindow = 5, kGLXBadCurrentDrawable = 11, kGLXBadWindow = 12;

const char* GLXErrorName(unsigned char code) {
  if (glxErrors < 0 || code < glxErrors) return nullptr;
  switch (code - glxErrors) {
    case kGLXBadDrawable: return "GLXBadDrawable";
    case kGLXBadCurrentWindow: return "GLXBadCurrentWindow";
    case kGLXBadCurrentDrawable: return "GLXBadCurrentDrawable";
    case kGLXBadWindow: return "GLXBadWindow";
    default: return nullptr;
  }
}

// The error names a window that is not there (any longer): OpenGL's drawing
// and showing of a frame name the window too.
bool AboutAGoneWindow(const XErrorEvent& e) {
  return e.error_code == BadWindow || e.error_code == BadDrawable ||
         (e.error_code == BadMatch && e.request_code == X_SetInputFocus) || GLXErrorName(e.error_code);
}

const char* ErrorName(unsigned char code) {
  if (const char* glx = GLXErrorName(code)) return glx;
  switch (code) {
    case BadWindow: return "BadWindow";
    case BadDrawable: return "BadDrawable";
    case BadMatch: return "BadMatch";
    default: return "error";
  }
}

// The kinds (code, request and minor request) of the gone-window errors
// written so far. There are few: a handful of requests name a window.
constexpr int kKindsKept = 64;
unsigned long kindsWritten[kKindsKept];
int kindCount = 0;

// True the first time an error of this kind comes (and whenever the table
// is full).
bool FirstOfItsKind(const XErrorEvent& e) {
  const unsigned long kind = (unsigned long)e.error_code << 16 | (unsigned long)e.request_code << 8 | e.minor_code;
  for (int i = 0; i < kindCount; ++i)
    if (kindsWritten[i] == kind) return false;
  if (kindCount < kKindsKept) kindsWritten[kindCount++] = kind;
  return true;
}

char ownErrorLine[320];
bool ownErrorCame = false;

int OnXError(Display* display, XErrorEvent* e) {
  if (AboutAGoneWindow(*e)) {
    if (FirstOfItsKind(*e))
      std::fprintf(stderr,
                   "halvane: X %s ignored (request %u.%u, resource 0x%lx): the window is gone; "
                   "later ones of this kind go unwritten\n",
                   ErrorName(e->error_code), unsigned(e->request_code), unsigned(e->minor_code), e->resourceid);
    return 0;
  }
  if (getpid() != installer) return previous ? previous(display, e) : 0;
  if (ownErrorCame) return 0;
  // The error's text is Xlib's own table, read without a request.
  char text[160] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::snprintf(ownErrorLine, sizeof ownErrorLine, "X error %s of request %u.%u (resource 0x%lx)", text,
                unsigned(e->request_code), unsigned(e->minor_code), e->resourceid);
  ownErrorCame = true;
  return 0;
}

}  // namespace

bool InstallXErrorHandler() {
  if (!previous) {
    installer = getpid();
    previous = XSetErrorHandler(OnXError);
  }
  return true;
}

const char* OwnXError() { return ownErrorCame ? ownErrorLine : nullptr; }

void NoteGLXErrors(int firstError) { glxErrors = firstError; }

// Mesa's software OpenGL asks for the size of the window it draws into with
// XGetGeometry and uses the width and height without looking whether the
// request failed: for a window another program has just destroyed they are
// whatever its stack held, and its rasteriser crashes drawing a buffer of
// that size. This definition, exported from the program (CMakeLists.txt), is
// the one every library calls; a failed query gives a window of no size,
// which is drawn as nothing.
extern "C" Status XGetGeometry(Display* display, Drawable d, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth) {
  using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  static const Query xlibs = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XGetGeometry"));
  if (xlibs)
    if (const Status got = xlibs(display, d, root, x, y, width, height, border, depth)) return got;
  *root = 0;
  *x = *y = 0;
  *width = *height = *border = *depth = 0;
  return 0;
}

namespace {

// Before main, and so before any connection SDL opens.
[[maybe_unused]] const bool installedAsTheProgramLoads = InstallXErrorHandler();

}  // namespace
