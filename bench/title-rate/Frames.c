// Preloaded into the program by bench/title-rate.sh: each frame it shows
// (SDL_GL_SwapWindow) writes a line to standard error with the time (ms,
// CLOCK_MONOTONIC) and the drawable's size, beside the input trace's lines.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*swap)(SDL_Window*);
  static void (*size)(SDL_Window*, int*, int*);
  if (!swap) {
    swap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    size = (void (*)(SDL_Window*, int*, int*))dlsym(RTLD_NEXT, "SDL_GL_GetDrawableSize");
  }
  swap(window);
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  int w = 0, h = 0;
  if (size) size(window, &w, &h);
  fprintf(stderr, "frame %.3f %dx%d\n", (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6, w, h);
}
