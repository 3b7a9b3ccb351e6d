// Preloaded into the program by bench/title-rate.sh: each frame it shows
// (SDL_GL_SwapWindow) writes a line to standard error with the time (ms,
// CLOCK_MONOTONIC), the drawable's size, and how long the thread that shows
// it ran and waited for a processor since the last frame (ms, from the
// kernel's schedstat), beside the input trace's lines.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// Nanoseconds the calling thread ran, and waited to run, so far.
static void Scheduled(unsigned long long* ran, unsigned long long* waited) {
  char path[64];
  snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", (long)syscall(SYS_gettid));
  FILE* file = fopen(path, "r");
  *ran = *waited = 0;
  if (!file) return;
  if (fscanf(file, "%llu %llu", ran, waited) != 2) *ran = *waited = 0;
  fclose(file);
}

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
  static unsigned long long lastRan, lastWaited;
  unsigned long long ran, waited;
  Scheduled(&ran, &waited);
  fprintf(stderr, "frame %.3f %dx%d %.1f %.1f\n", (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6, w, h,
          (double)(ran - lastRan) / 1e6, (double)(waited - lastWaited) / 1e6);
  lastRan = ran;
  lastWaited = waited;
}
