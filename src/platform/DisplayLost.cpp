/*
 * Prints why the display was lost and ends the process at once with status 1 through std::_Exit,
 * so no exit handlers run. Before that it runs the one handler kept here.
 */
#include "platform/DisplayLost.h"

#include <cstdio>
#include <cstdlib>

namespace {

DisplayLostProc displayLostProc = nullptr;

}  // namespace

DisplayLostProc SetDisplayLostHandler(DisplayLostProc proc) {
  DisplayLostProc previous = displayLostProc;
  displayLostProc = proc;
  return previous;
}

void DisplayLost() { DisplayLost("the display went away"); }

void DisplayLost(const char* why) {
  static bool running = false;
  std::fprintf(stderr, "halvane: %s; ending now\n", why);
  // The static flag runs the handler at most once, so a handler that itself calls DisplayLost goes
  // straight on to the exit.
  if (!running && displayLostProc) {
    running = true;
    displayLostProc();
  }
  std::fflush(stderr);
  std::_Exit(1);
}
