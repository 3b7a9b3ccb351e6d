/*
 * Puts windows of one colour over the screen and measures what changed under them. CoveringWindow
 * maps a borderless override-redirect window filled with one colour. WaitUntilShown samples screen
 * grabs until that colour appears, and Remove or the destructor destroys the window so the windows
 * below must draw again. ChangedPixels compares two same-sized images within an area, Within turns
 * screen rectangles into content coordinates for it, and WaitForAnotherWindow polls the managed
 * windows for a second shown one.
 */
#include "support/e2e/OtherWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "support/Poll.h"

namespace e2e {

namespace {

// Scales 8-bit channels to X's 16-bit ones: 255 × 257 = 65535 and 128 × 257 = 32896. If the colour
// cannot be allocated, the screen's white pixel is used instead.
unsigned long PixelOf(Display* x, const Rgba& c) {
  XColor colour{};
  colour.red = static_cast<unsigned short>(c.r * 257);
  colour.green = static_cast<unsigned short>(c.g * 257);
  colour.blue = static_cast<unsigned short>(c.b * 257);
  colour.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(x, DefaultColormap(x, DefaultScreen(x)), &colour)) return WhitePixel(x, DefaultScreen(x));
  return colour.pixel;
}

// The rectangle is half-open, so x = r.x + r.width lies outside it. A rectangle with zero width or
// height contains no pixel.
bool Inside(const ScreenRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

// Example: a screen rectangle at 110,220 with content starting at 100,200 gives 10,20, with the
// same size.
ScreenRect Within(const ScreenRect& r, const ScreenRect& content) {
  return ScreenRect{r.x - content.x, r.y - content.y, r.width, r.height};
}

int ChangedPixels(const ScreenImage& now, const ScreenImage& then, const ScreenRect& area, const ScreenRect& leaveOut) {
  if (now.Width() != then.Width() || now.Height() != then.Height()) return -1;
  int changed = 0;
  // The loop bounds clip the area to the image, so any part of the area outside the image is never
  // compared.
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, now.Height()); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, now.Width()); ++x)
      if (!Inside(leaveOut, x, y) && ColourDistance(now.At(x, y), then.At(x, y)) > 8) ++changed;
  return changed;
}

XWindow WaitForAnotherWindow(Desktop& desktop, XWindow besides, Millis timeout) {
  XWindow found = 0;
  PollUntil(
      [&] {
        // When several windows qualify, the last one listed wins.
        for (XWindow w : desktop.ManagedWindows())
          if (w != besides && desktop.IsShown(w)) found = w;
        return found != 0;
      },
      {}, timeout);
  return found;
}

CoveringWindow::CoveringWindow(Desktop& desktop, const ScreenRect& where, const Rgba& colour)
    : desktop_(desktop), where_(where), colour_(colour) {
  Display* x = desktop.X();
  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from framing, placing or focusing the window, so it
  // appears exactly at `where`.
  attributes.override_redirect = True;
  attributes.background_pixel = PixelOf(x, colour);
  // X refuses zero sizes, so each side is at least 1.
  window_ = XCreateWindow(x, DefaultRootWindow(x), where.x, where.y, unsigned(std::max(where.width, 1)),
                          unsigned(std::max(where.height, 1)), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, window_);
  // XSync makes the server create and map the window before the constructor returns.
  XSync(x, False);
}

CoveringWindow::~CoveringWindow() { Remove(); }

bool CoveringWindow::WaitUntilShown() {
  return PollUntil([&] {
    const ScreenImage shown = desktop_.Grab(where_);
    if (shown.Empty()) return false;
    // Samples every seventh pixel in each direction. An empty grab, or any sample more than 8 away
    // from the colour, means the window is not shown yet.
    for (int y = 0; y < shown.Height(); y += 7)
      for (int x = 0; x < shown.Width(); x += 7)
        if (ColourDistance(shown.At(x, y), colour_) > 8) return false;
    return true;
  });
}

void CoveringWindow::Remove() {
  // A second call is a no-op, which lets the destructor call this again after an explicit Remove.
  if (!window_) return;
  XDestroyWindow(desktop_.X(), window_);
  XSync(desktop_.X(), False);
  window_ = 0;
}

}  // namespace e2e
