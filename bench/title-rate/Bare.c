// The yardstick of bench/title-rate.sh: the least a program can do on the
// same X server and renderer, paced as the program's main loop is (sleep
// until the next step of 16,667 microseconds is due, run the due steps, draw
// once, swap), drawing one textured quad over the whole window. Its pauses
// are the machine's and the server's, not the program's: the frames go
// through the same preloaded recorder (Frames.c). At its end it prints the
// CPU it used (all its threads) from its second second on, as a line
// "cpu PERCENT" (of one core).
//   bare WIDTH HEIGHT SECONDS   (a width of 0: full screen)
#include <GL/gl.h>
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Microseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static double ProcessMicroseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static void SleepMicroseconds(double us) {
  struct timespec t = {(time_t)(us / 1e6), (long)(us * 1e3) % 1000000000L};
  nanosleep(&t, NULL);
}

// A 256 x 256 picture of varied pixels, so the quad samples a real texture.
static void MakeTexture(void) {
  static Uint32 pixels[256 * 256];
  for (Uint32 i = 0; i < 256 * 256; i++) pixels[i] = 0xFF000000u | ((i * 2654435761u) >> 8);
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glEnable(GL_TEXTURE_2D);
}

static void Draw(float shift) {
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  glTexCoord2f(shift, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(shift + 1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(shift + 1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(shift, 1);
  glVertex2f(-1, 1);
  glEnd();
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int width = atoi(argv[1]), height = atoi(argv[2]), seconds = atoi(argv[3]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const Uint32 flags = SDL_WINDOW_OPENGL | (width ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width ? width : 640,
                                        width ? height : 480, flags);
  if (!window || !SDL_GL_CreateContext(window)) return 1;
  SDL_GL_SetSwapInterval(1);
  MakeTexture();
  const double step = 16667;
  double next = Microseconds();
  const double end = next + seconds * 1e6;
  float shift = 0;
  // The first second is that of a window opening: not counted.
  const double counted = next + 1e6;
  double cpuAtCounted = -1;
  while (Microseconds() < end) {
    if (cpuAtCounted < 0 && Microseconds() >= counted) cpuAtCounted = ProcessMicroseconds();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    int steps = 0;
    for (; Microseconds() >= next; next += step) steps++, shift += 0.002f;
    if (steps) {
      Draw(shift);
      SDL_GL_SwapWindow(window);
    } else {
      SleepMicroseconds(next - Microseconds());
    }
  }
  if (cpuAtCounted >= 0) printf("cpu %.0f\n", 100 * (ProcessMicroseconds() - cpuAtCounted) / (Microseconds() - counted));
  SDL_Quit();
  return 0;
}
