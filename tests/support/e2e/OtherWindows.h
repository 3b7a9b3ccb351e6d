// Windows of other programs over the program's own, as a person's desktop
// has them: a window that passes over part of the screen and goes again
// (a menu of another program, a window dragged across), which leaves the
// windows under it to draw that part again.
#pragma once

#include "support/e2e/Desktop.h"
#include "support/e2e/ScreenImage.h"

namespace e2e {

// Waits until the window manager shows a window other than `besides` (the
// program's own): a dialog of the program's, say. The window, or 0 when
// none showed in time.
XWindow WaitForAnotherWindow(Desktop& desktop, XWindow besides, Millis timeout);

// A rectangle of the screen in the coordinates of a window's content.
ScreenRect Within(const ScreenRect& r, const ScreenRect& content);

// How many pixels of `now` differ from `then` by more than a shade, in the
// part of `area` (content coordinates) that lies outside `leaveOut`; -1 when
// the two differ in size.
int ChangedPixels(const ScreenImage& now, const ScreenImage& then, const ScreenRect& area,
                  const ScreenRect& leaveOut = {});

// A window of one colour over a rectangle of the screen, outside the window
// manager (it takes no focus and is not moved), until it is removed or
// destroyed. The rectangle is the whole window: it has no border.
class CoveringWindow {
 public:
  CoveringWindow(Desktop& desktop, const ScreenRect& where, const Rgba& colour);
  ~CoveringWindow();
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;

  // Once the server shows it: false when it did not in time.
  bool WaitUntilShown();
  // Takes it off the screen (the windows under it are exposed).
  void Remove();

 private:
  Desktop& desktop_;
  ScreenRect where_;
  Rgba colour_;
  XWindow window_ = 0;
};

}  // namespace e2e
