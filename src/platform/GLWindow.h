// Windows that are drawn with OpenGL, and their contexts.
// The engine never calls SDL directly for these: it goes through GLServices,
// which the program fills with the SDL implementation and tests may replace
// (for example with a context creator that fails).
#pragma once

#include "platform/PlatformTypes.h"

// An OpenGL context; opaque to the engine.
typedef void* GLContextRef;

struct GLServices {
  // A legacy (compatibility) context with double buffering, RGBA 8 bits a
  // channel and a 16-bit depth buffer, made current on the window; null on
  // failure.
  GLContextRef (*createContext)(WindowPtr window);
  // Makes the context current on the window; a null context makes none current.
  Boolean (*makeCurrent)(WindowPtr window, GLContextRef context);
  void (*deleteContext)(GLContextRef context);
  void (*swapBuffers)(WindowPtr window);
  // 0 on success, -1 when the interval cannot be set.
  int (*setSwapInterval)(int interval);
  // The drawable size in pixels (0 by 0 for a null window).
  void (*drawableSize)(WindowPtr window, SInt32* width, SInt32* height);
  // How many frames ago the picture now in the current context's back
  // buffer was shown: 1 when it still holds the last frame's, 0 when that is
  // not known.
  int (*backBufferAge)(WindowPtr window);
};

// The services in use; the SDL ones unless replaced.
const GLServices* GetGLServices();
// Installs services; null restores the SDL ones. Returns the previous ones.
const GLServices* SetGLServices(const GLServices* services);

// Opens a window of the given content size that OpenGL can draw into,
// centred on the main screen; null when the video system or the window
// cannot be opened. A hidden window stays hidden until ShowGLWindow.
WindowPtr NewGLWindow(const char* title, SInt32 width, SInt32 height, Boolean visible);
void DisposeGLWindow(WindowPtr window);
void ShowGLWindow(WindowPtr window);
// Another program has destroyed the window (as any client of the display
// may). Nothing is drawn into it then: a software renderer drawing into a
// window that is gone may read a size the display never gave.
Boolean GLWindowGone(WindowPtr window);
// The program defines XGetGeometry itself, in front of Xlib's, and every
// library calls it (OpenGL's too): it asks Xlib's own and answers a window
// of no size where that query fails. This looks Xlib's up (the program does
// as it loads) and answers it; null when it cannot be found, which is then
// said on standard error (every window is of no size to OpenGL then).
void* FindXlibsGeometry();

inline void* GetWRefCon(WindowPtr window) { return window->refCon; }
inline void SetWRefCon(WindowPtr window, void* refCon) { window->refCon = refCon; }

// The window's content size in pixels, as the drawable holds them.
void GetWindowContentSize(WindowPtr window, SInt32* width, SInt32* height);
