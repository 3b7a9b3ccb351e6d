#include "platform/sdl/XErrorHandler.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

#include "platform/GLWindow.h"

namespace {

bool installed = false;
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
  // The error's text is Xlib's own table, read without a request.
  char text[160] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  if (InAChildProcess()) {
    // A child of the program (the message box's) ends on it as Xlib's
    // handler would end it, but at once: an exit would run the program's
    // exit handlers in the child, SDL's among them, which would talk to the
    // X server over the program's connection, which the child shares.
    std::fprintf(stderr, "halvane: X error %s of request %u.%u in a child process; it ends\n", text,
                 unsigned(e->request_code), unsigned(e->minor_code));
    _exit(1);
  }
  if (ownErrorCame) return 0;
  std::snprintf(ownErrorLine, sizeof ownErrorLine, "X error %s of request %u.%u (resource 0x%lx)", text,
                unsigned(e->request_code), unsigned(e->minor_code), e->resourceid);
  ownErrorCame = true;
  return 0;
}

}  // namespace

bool InstallXErrorHandler() {
  if (!installed) {
    installed = true;
    installer = getpid();
    XSetErrorHandler(OnXError);
  }
  return true;
}

bool InAChildProcess() { return getpid() != installer; }

const char* OwnXError() { return ownErrorCame ? ownErrorLine : nullptr; }

void NoteGLXErrors(int firstError) { glxErrors = firstError; }

namespace {

// Before main, and so before any connection SDL opens; with it, Xlib's own
// geometry query is looked for, so that its absence is said at once.
[[maybe_unused]] const bool installedAsTheProgramLoads = InstallXErrorHandler() && FindXlibsGeometry() != nullptr;

}  // namespace
