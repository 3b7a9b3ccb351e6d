/*
 * Keeps the pointer in three coordinate systems: screen (global), the game window's content
 * (local), and game coordinates of the letterboxed picture. Each conversion recomputes the window
 * origin and the scaled picture rectangle from the current window content, so it follows resizes
 * without any cached state. Pointer moves end in the platform's warp, clamped to the main screen.
 * A separate virtual pointer advances by mouseDelta only inside GetMouseDelta, and ClearMouseDelta
 * raises skipMouse so one delta can be dropped after a warp. GetUserInput prefers a click of this
 * pass over the live button and pointer.
 */
#include "shell/GameMouse.h"

#include <algorithm>
#include <cmath>

#include "foundation/Letterbox.h"
#include "platform/QuickDraw.h"
#include "platform/StateRecord.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "shell/Menus.h"

GameMouseState gGameMouseState;
STATE_RECORD(gGameMouseState);
Point& mouseDelta = gGameMouseState.mouseDelta;
bool& skipMouse = gGameMouseState.skipMouse;
Point& virtualMouse = gGameMouseState.virtualMouse;
void ResetGameMouseState() { gGameMouseState = {}; }

Rect GameRect() { return Rect{0, 0, APPL.gameHeight, APPL.gameWidth}; }

namespace {

// Top-left corner of the game window's content in global coordinates.
Point WindowOrigin() {
  Rect content;
  if (!Platform().WindowContent(&content)) return Point{0, 0};
  return Point{content.top, content.left};
}

// Division that rounds toward negative infinity. C++ truncates toward zero, so one is subtracted
// when there is a remainder and the signs differ. For example, -7 / 2 truncates to -3 with
// remainder -1, and the result is -4.
SInt16 FloorDiv(SInt32 a, SInt32 b) { return SInt16(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); }

// Maps a point proportionally from one rectangle onto another; points just
// outside the source land outside the destination (the division floors).
Point MapPoint(Point p, const Rect& from, const Rect& to) {
  SInt32 fw = from.right - from.left, fh = from.bottom - from.top;
  SInt32 tw = to.right - to.left, th = to.bottom - to.top;
  // An empty or inverted source would divide by zero, so every point then maps to the
  // destination's top-left corner.
  if (fw <= 0 || fh <= 0) return Point{to.top, to.left};
  // Takes the offset from the source's corner, scales it by destination size over source size,
  // then adds the destination's corner. For example, with a source 0..1280 wide and a destination
  // 0..640 wide, h = 641 gives 641 * 640 / 1280 = 320.5, which floors to 320.
  return Point{SInt16(to.top + FloorDiv((p.v - from.top) * th, fh)),
               SInt16(to.left + FloorDiv((p.h - from.left) * tw, fw))};
}

Point ClampToScreen(Point p) {
  Rect screen = Platform().MainScreen();
  SInt16 height = SInt16(screen.bottom - screen.top), width = SInt16(screen.right - screen.left);
  // The range is 0 to size minus one on each axis, taken from the main screen's width and height.
  return Point{std::clamp<SInt16>(p.v, 0, SInt16(height - 1)), std::clamp<SInt16>(p.h, 0, SInt16(width - 1))};
}

Point Offset(Point p, SInt32 dh, SInt32 dv) { return Point{SInt16(p.v + dv), SInt16(p.h + dh)}; }

}  // namespace

// The picture keeps its shape, placed as the drawing places it.
void GetScaledGameRect(Rect* r) {
  Rect content;
  SInt32 w = APPL.gameWidth, h = APPL.gameHeight;
  // With no window content, the game's own size is the area the picture is fitted into.
  if (Platform().WindowContent(&content)) {
    w = content.right - content.left;
    h = content.bottom - content.top;
  }
  *r = LetterboxRect(APPL.gameWidth, APPL.gameHeight, w, h);
}

Point LocalToGame(Point p) {
  Rect scaled;
  GetScaledGameRect(&scaled);
  return MapPoint(p, scaled, GameRect());
}

Point GameToLocal(Point p) {
  Rect scaled;
  GetScaledGameRect(&scaled);
  return MapPoint(p, GameRect(), scaled);
}

Point GlobalToGame(Point p) {
  Point origin = WindowOrigin();
  // A screen point becomes a window point by removing the content origin, and only then goes
  // through the letterbox mapping; GameToGlobal does the same steps in reverse order.
  return LocalToGame(Offset(p, -origin.h, -origin.v));
}

Point GameToGlobal(Point p) {
  Point origin = WindowOrigin();
  return Offset(GameToLocal(p), origin.h, origin.v);
}

void GetMouse(Point* local) {
  // With no window, the origin is (0,0), so window and screen coordinates coincide.
  Point origin = WindowOrigin();
  *local = Offset(Platform().GlobalMouse(), -origin.h, -origin.v);
}

Point GetGameMouse() {
  Point local;
  GetMouse(&local);
  return LocalToGame(local);
}

Point GetGlobalMouse() { return Platform().GlobalMouse(); }
void SetGlobalMouse(Point p) { Platform().WarpMouse(ClampToScreen(p)); }
void OffsetGlobalMouse(int dh, int dv) { SetGlobalMouse(Offset(GetGlobalMouse(), dh, dv)); }
void OffsetMouse(SInt16 dh, SInt16 dv) { OffsetGlobalMouse(dh, dv); }
void OffsetGameMouse(SInt16 dh, SInt16 dv) { SetGameMouse(Offset(GetGameMouse(), dh, dv)); }
void SetGameMouse(Point p) { SetGlobalMouse(GameToGlobal(p)); }

void SetMouse(Point local) {
  Point origin = WindowOrigin();
  SetGlobalMouse(Offset(local, origin.h, origin.v));
}

bool MouseInRect(Rect* r) {
  Point p;
  GetMouse(&p);
  // The test is half-open: the top and left edges are inside, the bottom and right edges are
  // outside.
  return p.v >= r->top && p.v < r->bottom && p.h >= r->left && p.h < r->right;
}

// A region is its bounds, narrowed by its mask when it has one.
bool MouseInRgn(RgnHandle* region) {
  if (!region || !*region) return false;
  const OpaqueRgnHandle& r = **region;
  Point p;
  GetMouse(&p);
  if (p.v < r.rgnBBox.top || p.v >= r.rgnBBox.bottom || p.h < r.rgnBBox.left || p.h >= r.rgnBBox.right) return false;
  SInt32 width = r.rgnBBox.right - r.rgnBBox.left;
  // The mask holds one byte per pixel of the bounding box, row by row at the box's width; a
  // nonzero byte means inside.
  return !r.mask || r.mask[(p.v - r.rgnBBox.top) * width + (p.h - r.rgnBBox.left)] != 0;
}

Point GetMouseDelta() {
  // While skipMouse is set, the accumulated motion is discarded before it can move the virtual
  // pointer or be reported.
  if (skipMouse) mouseDelta = Point{0, 0};
  // The virtual pointer is clamped to the screen, but the delta handed back is not, so a game
  // steering by delta keeps receiving motion at the screen edge.
  virtualMouse = ClampToScreen(Offset(virtualMouse, mouseDelta.h, mouseDelta.v));
  Point delta = mouseDelta;
  mouseDelta = Point{0, 0};
  return delta;
}

Point GetVirtualMouse() { return virtualMouse; }

void ClearMouseDelta() {
  // Queued motion is removed first and the sum is zeroed after it; skipMouse then also voids
  // whatever GetMouseDelta finds next.
  RemoveMotionEvents();
  mouseDelta = Point{0, 0};
  skipMouse = true;
}

bool Button() { return Platform().Button(); }
bool IsFrontProcess() { return Platform().IsFront(); }
bool IsFrontProcess_Var() { return isFrontProcess; }

void GetUserInput(UserInput* input) {
  // In the background, down is cleared and where is set to (-1,-1); clicked keeps whatever value
  // it had.
  if (!IsFrontProcess()) {
    input->down = 0;
    input->where = Point{-1, -1};
    return;
  }
  SInt16 h, v;
  input->clicked = ClickEvent(&h, &v);
  // A click seen this pass counts as a press even when the button is already up again, so a short
  // tap is not lost.
  input->down = input->clicked;
  if (input->clicked) {
    input->where = Point{v, h};
  } else {
    // A press on the menu bar or its menus is the bar's, not the game's.
    input->down = Button() && !MenuBarHasPointer();
    input->where = GetGameMouse();
  }
}
