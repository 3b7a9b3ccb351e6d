// A desktop's panels and the part of the screen they leave to windows: a
// task bar along the bottom of the screen, the window manager's work area,
// and what the manager shows of a window beyond its content (its frame) and
// what kind of window it takes it for.
#pragma once

#include <string>
#include <vector>

#include "support/e2e/Desktop.h"

namespace e2e {

// A panel of the desktop's own along the bottom edge of the screen, as a
// task bar is: a dock window that keeps its strip free of other windows
// (_NET_WM_STRUT_PARTIAL), until it is destroyed.
class BottomDock {
 public:
  BottomDock(Desktop& desktop, int height);
  ~BottomDock();
  BottomDock(const BottomDock&) = delete;
  BottomDock& operator=(const BottomDock&) = delete;

  // Once the window manager's work area leaves the strip out: false when it
  // did not in time.
  bool WaitUntilKeptFree();
  XWindow Window() const { return window_; }
  // Where the dock is and whether it shows, for a failure's message.
  std::string Describe();

 private:
  Desktop& desktop_;
  int height_;
  XWindow window_ = 0;
};

// The window manager's work area on the current desktop (_NET_WORKAREA); an
// empty rectangle when it names none.
ScreenRect WorkArea(Desktop& desktop);
// The window's outermost window below the root (its frame, once the manager
// has framed it) on the screen; an empty rectangle when it cannot be read.
ScreenRect FrameRect(Desktop& desktop, XWindow window);
// The names of the kinds the window says it is (_NET_WM_WINDOW_TYPE), first
// the one it prefers: "_NET_WM_WINDOW_TYPE_DIALOG", ...
std::vector<std::string> WindowTypes(Desktop& desktop, XWindow window);
// The first rectangle lies wholly within the second.
bool LiesWithin(const ScreenRect& inner, const ScreenRect& outer);

// The same three, read on a connection of the caller's own to any display
// (a test that opens windows itself, under the window manager of
// tests/support/wm/under-window-manager.sh, say).
ScreenRect WorkAreaOn(_XDisplay* x);
ScreenRect FrameRectOn(_XDisplay* x, XWindow window);
std::vector<std::string> WindowTypesOn(_XDisplay* x, XWindow window);
// Maps a dock window along the bottom of the screen that keeps a strip of
// that height free of other windows (_NET_WM_STRUT_PARTIAL).
XWindow MakeBottomDock(_XDisplay* x, int screenWidth, int screenHeight, int height);

}  // namespace e2e
