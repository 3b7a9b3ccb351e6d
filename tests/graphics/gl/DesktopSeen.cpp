/*
 * Reads the desktop from an X connection of the tests' own, opened on first use and kept for the
 * process. Each reader first maps an SDL window to its X window. When either the connection or
 * that window is missing, it returns an empty result.
 */
#include "DesktopSeen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/e2e/WorkArea.h"

// Last: Xlib's macros None and Bool clash with names of GoogleTest's (and
// SDL's window manager header brings Xlib's in).
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// The static opens the connection once and keeps it. It is null when no X server answers, which
// every caller checks.
Display* OwnConnection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// Rect is top, left, bottom, right: x 10, y 20, 100 by 50 gives {20, 10, 70, 110}.
Rect FromScreen(const e2e::ScreenRect& r) {
  return Rect{SInt16(r.y), SInt16(r.x), SInt16(r.y + r.height), SInt16(r.x + r.width)};
}

// Returns 0 for a null window, for a failed query, or for a window not under X11.
unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace

// A zero-sized work area, as with no connection, falls back to display 0's bounds. The task-bar
// variable is taken as the strip's height in pixels, subtracted from the screen's bottom.
Rect WorkAreaSeen() {
  SDL_Rect screen{};
  SDL_GetDisplayBounds(0, &screen);
  const Rect whole{SInt16(screen.y), SInt16(screen.x), SInt16(screen.y + screen.h), SInt16(screen.x + screen.w)};
  Display* display = OwnConnection();
  const e2e::ScreenRect area = display ? e2e::WorkAreaOn(display) : e2e::ScreenRect{};
  const Rect seen = area.width > 0 && area.height > 0 ? FromScreen(area) : whole;
  if (const char* bar = std::getenv("HALVANE_TASK_BAR")) {
    EXPECT_LE(seen.bottom, whole.bottom - std::atoi(bar))
        << "the task bar's strip is in the work area " << Describe(seen) << ": the test would not tell it";
  }
  return seen;
}

Rect FrameSeen(SDL_Window* window) {
  Display* display = OwnConnection();
  const unsigned long own = XWindowOf(window);
  if (!display || !own) return Rect{0, 0, 0, 0};
  return FromScreen(e2e::FrameRectOn(display, own));
}

std::vector<std::string> WindowTypesSeen(SDL_Window* window) {
  Display* display = OwnConnection();
  const unsigned long own = XWindowOf(window);
  if (!display || !own) return {};
  return e2e::WindowTypesOn(display, own);
}

bool WhollyWithin(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Gives width x height at left,top, e.g. "640x480 at 100,50".
std::string Describe(const Rect& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + " at " + std::to_string(r.left) +
         "," + std::to_string(r.top);
}
