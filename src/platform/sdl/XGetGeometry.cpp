// The program's own XGetGeometry, in front of Xlib's.
//
// Mesa's software OpenGL asks for the size of the window it draws into with
// XGetGeometry and uses the width and height without looking whether the
// request failed: for a window another program has just destroyed they are
// whatever its stack held, and its rasteriser crashes drawing a buffer of
// that size. This definition, exported from the program (CMakeLists.txt), is
// the one every library calls; it asks Xlib's, and a failed query gives a
// window of no size, which is drawn as nothing.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/GLWindow.h"

namespace {

using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);

// Xlib's own, the next definition after the program's: found as the program
// loads, since the program links Xlib.
void* XlibsAddress() {
  static void* const found = dlsym(RTLD_NEXT, "XGetGeometry");
  return found;
}

Query Xlibs() { return reinterpret_cast<Query>(XlibsAddress()); }

}  // namespace

void* FindXlibsGeometry() {
  if (void* found = XlibsAddress()) return found;
  std::fprintf(stderr,
               "halvane: Xlib's own XGetGeometry was not found; every window is of no size to OpenGL, which draws "
               "nothing\n");
  return nullptr;
}

extern "C" Status XGetGeometry(Display* display, Drawable d, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth) {
  if (const Query xlibs = Xlibs())
    if (const Status got = xlibs(display, d, root, x, y, width, height, border, depth)) return got;
  *root = 0;
  *x = *y = 0;
  *width = *height = *border = *depth = 0;
  return 0;
}
