// Drawing a picture in pieces of the window: boxes of window pixels (y up,
// as the scissor takes them), found by sorting tiles of the window into
// kinds; an image drawn only inside some boxes; and a copy of boxes of the
// window's picture kept in a texture and drawn back pixel for pixel.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "foundation/Colors.h"
#include "graphics/OpenGLFrame.h"
#include "platform/QuickDraw.h"

class ImageGL;

// Runs [first, second) in each of a stack of rows (in each row in order,
// none overlapping) as boxes: runs with the same ends in rows one after
// the other make one box, of rows [firstRow, endRow).
struct RunBox {
  int firstRow, endRow, from, to;
};
std::vector<RunBox> StackRuns(const std::vector<std::vector<std::pair<int, int>>>& rows);

// Tiles of `tile` window pixels over `area`, row by row from its bottom
// left, each of a kind: the boxes that cover the tiles of `kind`, runs of a
// row joined, and runs of the same columns in rows one above the other
// joined. The last row and column may be narrower; tiles are clipped to
// `area`.
std::vector<ScissorBox> BoxesOfKind(const std::vector<UInt8>& kinds, int columns, int rows, int tile,
                                    const ScissorBox& area, UInt8 kind);

// Draws the image into the port rectangle only inside each box in turn (its
// state set up once, a draw a box: DrawnInBoxes), and counts in
// gImageDrawCounts the area of the boxes (port pixels) instead of the whole
// rectangle's. The scissor is left as it was.
void DrawImageInBoxes(ImageGL* image, const Rect* destination, const std::vector<ScissorBox>& boxes);
void DrawImageInBoxes(ImageGL* image, const RectF* destination, const std::vector<ScissorBox>& boxes);
// Window pixels that a port rectangle's quad can reach: every pixel whose
// centre lies inside it, and one more all round for the rounding of its
// edges.
ScissorBox ReachOf(const Rect& r);
// The smallest port rectangle holding every window pixel of the box.
Rect PortRectCovering(const ScissorBox& box);
// The port rectangles of boxes of window pixels, with `whole` set when
// every edge falls on a whole port pixel (none are given when one does not).
std::vector<Rect> PortRectsOfBoxes(const std::vector<ScissorBox>& boxes, bool* whole);

// The window's colour, RGBA bytes, rows from the bottom up.
std::vector<UInt8> ReadWindowPixels(int width, int height);

// What a drawing does to the window's pixels.
enum : UInt8 { kPixelLeft = 0, kPixelCovered = 1, kPixelSeenThrough = 2 };
// The kind of each pixel of `area` (by row from its bottom left), found by
// doing `draw` over black and over white and reading the window back: a
// pixel that comes out the same over both is covered (whatever lay under
// it, blending, being monotone, gives the same); one that comes out black
// and white is left as it was; the rest let what is under them be seen.
// With `colours`, each pixel's premultiplied colour and opacity as the
// drawing blends them there (packed by PackRGBA): the colour is what it
// leaves on black, and white shows through by one minus the opacity. A
// pixel whose channels disagree on the opacity gets 0.
// The area must be black before, and is black again after.
std::vector<UInt8> PixelKinds(const ScissorBox& area, const std::function<void()>& draw,
                              std::vector<UInt32>* colours = nullptr);
inline UInt32 PackRGBA(UInt8 r, UInt8 g, UInt8 b, UInt8 a) {
  return UInt32(r) | UInt32(g) << 8 | UInt32(b) << 16 | UInt32(a) << 24;
}

// What a drawing does to each tile of `tile` pixels over `area` (row by
// row from its bottom left), from what it does to the pixels (as
// PixelKinds gives them): covered where it covers every pixel, left where
// it leaves every pixel, else seen through. Pixels where `ignored` is set
// (by pixel, as the kinds) do not count; a tile of none of them is left.
std::vector<UInt8> TileKinds(const std::vector<UInt8>& pixelKinds, const ScissorBox& area, int tile,
                             const std::vector<bool>* ignored = nullptr);

// A box of window pixels over which one colour and opacity is blended.
struct ColourBox {
  ScissorBox box;
  UInt32 rgba;  // premultiplied, packed by PackRGBA
};
// The boxes over the tiles of `kind` (as BoxesOfKind), each tile having
// the colour given for it: tiles of one colour are joined, no others.
std::vector<ColourBox> ColourBoxesOfKind(const std::vector<UInt8>& kinds, const std::vector<UInt32>& tileColours,
                                         int columns, int rows, int tile, const ScissorBox& area, UInt8 kind);
// A draw in window pixels (the colour boxes, a window copy drawn back)
// notes its boxes as drawn over a kept picture; each triangle it then draws
// must lie inside what a noted box can reach (ReachOf), or it would leave a
// trail over a kept picture that no later frame mends. A triangle that does
// not is told to this, with the window pixels it spans; with none set, it
// is written to standard error.
extern void (*windowPixelStrayProc)(const ScissorBox& drawn);

// Draws in window pixels, y up, while it lives. What is drawn covers the
// boxes given, which are noted as drawn over a kept picture: a drawing
// that cannot say where it draws has no business over one. The colour
// boxes and the window copy draw through it.
class WindowPixelProjection {
 public:
  explicit WindowPixelProjection(const std::vector<ScissorBox>& covered);
  ~WindowPixelProjection();
  WindowPixelProjection(const WindowPixelProjection&) = delete;
  WindowPixelProjection& operator=(const WindowPixelProjection&) = delete;

  // Draws the triangles (three coordinates a vertex) with the arrays and
  // state set up; each must lie inside what a noted box can reach, and one
  // that does not is told to windowPixelStrayProc.
  void DrawTriangles(const std::vector<float>& vertices) const;

 private:
  std::vector<ScissorBox> reach_;
};

// Blends each box's colour over it (one, one minus its opacity), untextured,
// all in one draw: the same pixels as a texture of that colour and opacity
// drawn there, without reading a texel. Counted in gImageDrawCounts, and
// noted as drawn over a kept picture as image draws are.
void DrawColourBoxes(const std::vector<ColourBox>& boxes);
// In each row of tiles, up to `gap` left tiles between two seen-through
// ones become seen-through too (drawing over pixels a drawing leaves
// changes nothing), for fewer boxes.
void JoinSeenThroughGaps(std::vector<UInt8>* kinds, int columns, int rows, int gap);

// An image over a port rectangle drawn in tiles of the window: unblended
// where it covers what is under it, blended where it lets some through,
// not at all where it changes no pixel. The tiles are sorted on a black
// frame, and sorted again for another window, context, texture, place or
// draw state of the image.
class TiledImage {
 public:
  // Whether the tiles fit the frame being drawn and the image.
  bool Sorted(const ImageGL& image, const Rect& destination) const;
  // Sorts the tiles; the frame's scissor box must be black, and is left so.
  void Sort(ImageGL* image, const Rect& destination);
  // The image in its tiles, or whole when they do not fit; with `coveredToo`
  // false, only the tiles it lets show through (those it covers standing
  // from an earlier frame).
  void Draw(ImageGL* image, const Rect& destination, bool coveredToo = true) const;
  // While the tiles fit: the boxes the image covers, those it does not (all
  // the rest of the frame's scissor box), and that scissor box.
  const std::vector<ScissorBox>& Covered() const { return covered; }
  const std::vector<ScissorBox>& Uncovered() const { return uncovered; }
  const ScissorBox& Area() const { return area; }
  void Forget() { sorted = false; }
  // While the tiles fit: whether what is drawn in a port rectangle before
  // the image is hidden by it, the rectangle lying wholly inside one box of
  // the tiles it covers (a pixel to spare around it for the rounding of its
  // edges).
  bool Hides(const Rect& r) const;

 private:
  struct DrawState {
    UInt32 context, texture;
    Rect window, destination;
    float red, green, blue, alpha, rotation;
    UInt8 hasAlpha, mirrorH, mirrorV;
  };
  static DrawState StateOf(const ImageGL& image, const Rect& destination);
  static bool Same(const DrawState& a, const DrawState& b);
  bool sorted = false;
  DrawState state{};
  ScissorBox area{0, 0, 0, 0};
  std::vector<ScissorBox> covered, seenThrough, uncovered;
  // The same boxes as port rectangles, when all fall on whole port pixels.
  bool partsWhole = false;
  std::vector<Rect> coveredParts, seenThroughParts;
};

// A copy of boxes of the window's picture.
class WindowCopy {
 public:
  WindowCopy() = default;
  ~WindowCopy();
  WindowCopy(const WindowCopy&) = delete;
  WindowCopy& operator=(const WindowCopy&) = delete;

  // Copies the boxes from the picture being drawn (into the texture it has
  // when the boxes span the same part of the window as before).
  void Take(const std::vector<ScissorBox>& boxes);
  // Draws the copied boxes back where they were, unblended, in one draw
  // (framebuffer blits were dearer on the software renderer: each one
  // waits for the drawing before it). The boxes are noted as drawn over a
  // kept picture, as image draws are.
  void Draw() const;
  // Draws back only the parts of the copied boxes inside the boxes given
  // (which must not overlap), in one draw.
  void DrawWithin(const std::vector<ScissorBox>& within) const;
  // Lets go of the texture (also when its context is gone: the name is
  // then only forgotten when `deleteTexture` is false).
  void Forget(bool deleteTexture = true);
  bool Held() const { return texture != 0; }
  UInt32 Texture() const { return texture; }

 private:
  UInt32 texture = 0;
  ScissorBox span{0, 0, 0, 0};  // the boxes' bounds, which the texture holds
  std::vector<ScissorBox> boxes;
  void DrawBoxes(const std::vector<ScissorBox>& parts) const;
};
