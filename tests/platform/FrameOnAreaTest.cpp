// The one rule every placed window follows: its frame on the work area, the
// title bar first.
#include <gtest/gtest.h>

#include "platform/FrameOnArea.h"

namespace {

// Top (the title bar), left, bottom (a grip along the foot), right.
constexpr Rect kFrame{20, 2, 4, 2};
// With no margins, the content itself must stay on the area.
constexpr Rect kNoFrame{0, 0, 0, 0};
// A laptop's screen, 1366 by 768, less a task bar of 40 along one edge.
constexpr Rect kBarBelow{0, 0, 728, 1366}, kBarAbove{40, 0, 768, 1366}, kBarLeft{0, 40, 768, 1366},
    kBarRight{0, 0, 768, 1326};

// Builds a Rect from a left, top, width and height, since Rect's fields run top, left, bottom,
// right; At(200, 100, 640, 480) is {100, 200, 580, 840}.
Rect At(SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
  return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// Each expected corner is where the frame just touches the area. Wanted off the right gives left =
// 1366 - 2 - 640 = 724, and wanted over the task bar below gives top = 728 - 4 - 480 = 244.
TEST(FrameOnArea, TheContentMovesAsLittleAsKeepsTheFrameOnTheAreaItsTitleBarFirst) {
  struct {
    const char* what;
    // The margins are the frame's thickness on each side, in Rect's order of top, left, bottom,
    // right.
    Rect area, margins, content;
    SInt16 left, top;  // where the content goes
  } cases[] = {
      {"on the area: where wanted", kBarBelow, kFrame, At(200, 100, 640, 480), 200, 100},
      {"no frame: the content's edges on the area's", kBarBelow, kNoFrame, At(726, 248, 640, 480), 726, 248},
      {"wanted at the screen's corner: the title bar and left edge come on", kBarBelow, kFrame, At(0, 0, 640, 480), 2,
       20},
      {"wanted off the left and above", kBarBelow, kFrame, At(-300, -200, 640, 480), 2, 20},
      {"wanted off the right", kBarBelow, kFrame, At(1000, 100, 640, 480), 724, 100},
      {"wanted over a task bar below: the foot's grip above it", kBarBelow, kFrame, At(200, 400, 640, 480), 200, 244},
      {"a task bar above: the title bar below it", kBarAbove, kFrame, At(200, 10, 640, 480), 200, 60},
      {"a task bar above, wanted at the screen's foot", kBarAbove, kFrame, At(200, 600, 640, 480), 200, 284},
      {"a task bar on the left", kBarLeft, kFrame, At(0, 100, 640, 480), 42, 100},
      {"a task bar on the right", kBarRight, kFrame, At(800, 100, 640, 480), 684, 100},
      {"a frame taller than the area: the title bar on it, the foot past the task bar", kBarBelow, kFrame,
       At(171, 0, 1024, 768), 171, 20},
      {"a frame taller than the area, wanted low", kBarBelow, kFrame, At(171, 300, 1024, 768), 171, 20},
      {"a frame wider than the area: its left edge on it", kBarRight, kFrame, At(100, 0, 1366, 600), 2, 20},
      {"a frame larger both ways: the title bar's left end on the area's corner", kBarAbove, kFrame,
       At(500, 500, 1400, 800), 2, 60},
      {"an area left of the origin, below a top panel", Rect{30, -1280, 1024, 0}, Rect{20, 1, 1, 1},
       At(-100, 0, 640, 480), -641, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // When the frame is taller than the area, the title bar wins: 20 + 768 + 4 cannot fit in 728,
    // so top stays at 0 + 20 and the foot runs past the area.
    const Rect r = ContentWithFrameOnArea(c.content, c.margins, c.area);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    // Only the position may change; the width and height must come back as given.
    EXPECT_EQ(r.right - r.left, c.content.right - c.content.left) << "the size is kept";
    EXPECT_EQ(r.bottom - r.top, c.content.bottom - c.content.top) << "the size is kept";
  }
}

}  // namespace
