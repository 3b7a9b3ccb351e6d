// Under a window manager, a dialog's placement ignores every X error for a
// while (the manager's frames may go at any moment), with a handler of its
// own that it takes away again. Taking it away leaves the program's handler
// in place: an error about a gone window on SDL's connection afterwards is
// still written out and ignored. The case runs in a child process (a death
// test), so that an error that ends the process fails the case alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/DialogSurface.h"
#include "platform/SDLEventPlatform.h"
#include "support/e2e/Desktop.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// A dialog placed on the desktop, then a request about a window another
// client destroyed, on SDL's connection; says so and ends with status 0 if
// the process got that far.
[[noreturn]] void PlaceADialogThenNameAGoneWindow() {
  SDLPlatform();
  SDL_Window* dialog = SDL_CreateWindow("dialog", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
  Display* other = XOpenDisplay(nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!dialog || !other || !SDL_GetWindowWMInfo(dialog, &info) || info.subsystem != SDL_SYSWM_X11) std::_Exit(3);
  WindowRecord record{PlatformWindowOfSDL(dialog), nullptr, 0};
  PlaceDialogWindow(&record, Rect{100, 100, 200, 300}, nullptr);
  std::fprintf(stderr, "dialog placed\n");

  const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 16, 16, 0, 0, 0);
  XDestroyWindow(other, gone);
  XSync(other, False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = gone;
  e.xclient.message_type = XInternAtom(other, "HALVANE_NUDGE", False);
  e.xclient.format = 32;
  XSendEvent(info.info.x11.display, gone, False, NoEventMask, &e);
  XSync(info.info.x11.display, False);
  std::fprintf(stderr, "still running\n");
  std::_Exit(0);
}

}  // namespace

TEST(XErrorsUnderAWindowManager, AfterADialogsPlacementAnErrorAboutAGoneWindowIsStillIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child starts a desktop of its own as it runs the test again. The
  // desktop's connection ignores every error with a handler of its own: the
  // program's is put back over it.
  const XErrorHandler program = XSetErrorHandler(nullptr);
  e2e::Desktop desktop(800, 600);
  XSetErrorHandler(program);
  setenv("DISPLAY", desktop.DisplayName().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_EXIT(PlaceADialogThenNameAGoneWindow(), ::testing::ExitedWithCode(0),
              "dialog placed.*BadWindow ignored.*still running");
}
