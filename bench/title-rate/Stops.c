// Beside the program in bench/title-rate.sh (TITLE_RATE_STOPS=1), under the
// highest real-time priority: a thread that sleeps a millisecond at a time
// and writes each wake that came 8 ms or more late as "stop START LENGTH"
// (ms, CLOCK_MONOTONIC as the frame lines). Nothing else in the machine
// can keep such a thread from its processor that long, so a stop is time
// the machine itself did not run (its processors held by the host, or
// interrupts), and a pause of the program that meets one is not its own.
//   stops SECONDS
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Milliseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const double end = Milliseconds() + atof(argv[1]) * 1e3;
  setvbuf(stdout, NULL, _IOLBF, 0);
  for (double last = Milliseconds(); last < end;) {
    const struct timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, NULL);
    const double now = Milliseconds();
    if (now - last >= 9) printf("stop %.3f %.1f\n", last, now - last - 1);
    last = now;
  }
  return 0;
}
