#include "platform/GLWindow.h"

#include <GL/glx.h>
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/SDLWindow.h"
#include "platform/sdl/WindowPlacement.h"
#include "platform/sdl/XActiveWindow.h"
#include "platform/sdl/XDisplayWatch.h"
#include "platform/sdl/XErrorHandler.h"

namespace {

// Requests a 2.1 context without a profile mask, so drivers hand out their
// compatibility profile (the drawing is fixed-function throughout).
void RequestContextAttributes(bool accelerated) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  if (accelerated) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

GLContextRef SDLCreateContext(WindowRef window) {
  if (!SDLWindowOf(window)) return nullptr;
  RequestContextAttributes(true);
  SDL_GLContext context = SDL_GL_CreateContext(SDLWindowOf(window));
  if (!context) {
    // Some servers offer no visual that claims acceleration.
    RequestContextAttributes(false);
    context = SDL_GL_CreateContext(SDLWindowOf(window));
  }
  if (!context) std::fprintf(stderr, "OpenGL context: %s\n", SDL_GetError());
  // Drawn through GLX (not EGL), a window gone under OpenGL is told by GLX's
  // errors. SDL made the context current.
  int firstError = 0, firstEvent = 0;
  if (context && glXGetCurrentContext() && glXGetCurrentDisplay() &&
      glXQueryExtension(glXGetCurrentDisplay(), &firstError, &firstEvent))
    NoteGLXErrors(firstError);
  return context;
}

Boolean SDLMakeCurrent(WindowRef window, GLContextRef context) {
  return SDL_GL_MakeCurrent(SDLWindowOf(window), static_cast<SDL_GLContext>(context)) == 0;
}

void SDLDeleteContext(GLContextRef context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void SDLSwapBuffers(WindowRef window) {
  if (SDLWindowOf(window)) SDL_GL_SwapWindow(SDLWindowOf(window));
}

int SDLSetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0 ? 0 : -1; }

void SDLDrawableSize(WindowRef window, SInt32* width, SInt32* height) {
  int w = 0, h = 0;
  if (SDLWindowOf(window)) SDL_GL_GetDrawableSize(SDLWindowOf(window), &w, &h);
  *width = w;
  *height = h;
}

// Through GLX_EXT_buffer_age where the server offers it. Without it, Mesa's
// software renderers under GLX show a frame by copying their own back
// buffer into the window, which keeps the picture there. Where SDL draws
// through EGL (a Wayland session, SDL's offscreen driver, or X11 with EGL
// forced) no GLX context is current and nothing is assumed: the GLX calls
// are made only on a GLX context, never through SDL's lookup, which under
// EGL hands out stubs for any name.
int SDLBackBufferAge(WindowRef window) {
  if (!SDLWindowOf(window) || !glXGetCurrentContext()) return 0;
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable) return 0;
  const char* offered = glXQueryExtensionsString(display, DefaultScreen(display));
  if (offered && std::strstr(offered, "GLX_EXT_buffer_age")) {
    unsigned int age = 0;
    glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
    return int(age);
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return 0;
  return std::strncmp(renderer, "llvmpipe", 8) == 0 || std::strncmp(renderer, "softpipe", 8) == 0 ? 1 : 0;
}

const GLServices sdlServices = {SDLCreateContext,   SDLMakeCurrent,  SDLDeleteContext, SDLSwapBuffers,
                                SDLSetSwapInterval, SDLDrawableSize, SDLBackBufferAge};
const GLServices* currentServices = &sdlServices;

}  // namespace

const GLServices* GetGLServices() { return currentServices; }

const GLServices* SetGLServices(const GLServices* services) {
  const GLServices* previous = currentServices;
  currentServices = services ? services : &sdlServices;
  return previous;
}

namespace {

// Where no display answers, SDL falls back to drivers that show nothing (its
// offscreen one draws into memory): the program would run on, seen by no
// one. They are taken only when asked for by name.
bool DrawsNowhere() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || (asked && *asked)) return false;
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

WindowRef NewGLWindow(const char* title, SInt32 width, SInt32 height, Boolean visible) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Video: %s\n", SDL_GetError());
    return nullptr;
  }
  if (DrawsNowhere()) {
    std::fprintf(stderr, "Video: no display answers (DISPLAY or WAYLAND_DISPLAY names none) to show the window on\n");
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  SDL_Window* sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!sdl) {
    std::fprintf(stderr, "Window: %s\n", SDL_GetError());
    return nullptr;
  }
  WatchForDestruction(sdl);
  return new WindowRecord{PlatformWindowOf(sdl), nullptr, 0};
}

void DisposeGLWindow(WindowRef window) {
  if (!window) return;
  if (SDLWindowOf(window)) {
    ForgetWantedPlace(SDLWindowOf(window));
    ForgetDestructionWatch(SDLWindowOf(window));
    SDL_DestroyWindow(SDLWindowOf(window));
  }
  delete window;
}

namespace {

// An X window made for OpenGL has no background of its own: when it maps,
// the server paints nothing, and until the first picture is swapped in it
// shows whatever was on the screen there before. A black background makes
// the server paint it black as it maps, the colour every picture starts from.
void PaintBlackWhenMapped(SDL_Window* window) {
  unsigned long x = 0;
  if (Display* display = XDisplayOf(window, &x))
    XSetWindowBackground(display, x, BlackPixel(display, DefaultScreen(display)));
}

}  // namespace

Boolean GLWindowGone(WindowRef window) { return SDLWindowOf(window) && DestroyedElsewhere(SDLWindowOf(window)); }

void ShowGLWindow(WindowRef window) {
  SDL_Window* sdl = SDLWindowOf(window);
  if (!sdl) return;
  PaintBlackWhenMapped(sdl);
  SDL_ShowWindow(sdl);
  PlaceByContent(sdl);
}

void GetWindowContentSize(WindowRef window, SInt32* width, SInt32* height) {
  currentServices->drawableSize(window, width, height);
}
