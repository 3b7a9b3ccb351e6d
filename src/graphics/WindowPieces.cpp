/*
 * Classifies what an image draws inside the scissor area by drawing it twice, over black and then
 * over white, and reading the window back: each pixel is covered, seen through or left. Pixels are
 * summarised into tiles, and rows of equal tiles are merged into rectangular window-pixel boxes.
 * Letterbox arithmetic converts between port rectangles and those boxes. TiledImage caches such a
 * sort, keyed by the draw state and scissor, and then draws covered boxes unblended and
 * seen-through boxes blended. WindowCopy copies window boxes into a texture and replays them pixel
 * for pixel. WindowPixelProjection gives both a y-up window-pixel projection and reports triangles
 * that stray outside the port rectangles it noted.
 */
#include "graphics/WindowPieces.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "graphics/ImageGL.h"
#include "graphics/OpenGLContext.h"

// Hook for stray window-pixel triangles; while null they are reported on stderr.
void (*windowPixelStrayProc)(const ScissorBox& drawn) = nullptr;

namespace {
SInt32 Width(const Rect& r) { return r.right - r.left; }
SInt32 Height(const Rect& r) { return r.bottom - r.top; }

// Window pixels a port pixel, across.
double PortScale() {
  // Window pixels per port pixel: a port 320 wide shown 640 wide gives 2.0; an empty port gives 1.
  const ScissorBox whole = PortScissorBox(glDrawVars.portRect, glDrawVars.portRect, glDrawVars.windRect);
  return Width(glDrawVars.portRect) > 0 ? double(whole.width) / Width(glDrawVars.portRect) : 1.0;
}
}  // namespace

// Turns per-row [from, to) runs into boxes. A run with the same two ends in the next row extends
// its box by one row; any other run starts a box. Example: rows {(0,3)}, {(0,3)}, {(1,3)} give
// rows 0..2 by columns 0..3 and row 2..3 by columns 1..3.
std::vector<RunBox> StackRuns(const std::vector<std::vector<std::pair<int, int>>>& rows) {
  std::vector<RunBox> done;
  // Boxes still growing, by the ends of their runs.
  std::map<std::pair<int, int>, RunBox> open;
  for (size_t row = 0; row < rows.size(); ++row) {
    std::map<std::pair<int, int>, RunBox> next;
    for (const std::pair<int, int>& run : rows[row]) {
      auto before = open.find(run);
      if (before != open.end()) {
        RunBox grown = before->second;
        ++grown.endRow;
        next[run] = grown;
        open.erase(before);
      } else {
        // Fields are first row, end row (exclusive), first column and end column (exclusive).
        next[run] = RunBox{int(row), int(row) + 1, run.first, run.second};
      }
    }
    // Boxes whose run did not continue in this row are finished.
    for (auto& left : open) done.push_back(left.second);
    open = std::move(next);
  }
  for (auto& left : open) done.push_back(left.second);
  return done;
}

// kinds holds rows × columns tiles, row by row. Maximal runs of `kind` in each row are stacked
// into boxes, then scaled by tile into window pixels and clipped to area.
std::vector<ScissorBox> BoxesOfKind(const std::vector<UInt8>& kinds, int columns, int rows, int tile,
                                    const ScissorBox& area, UInt8 kind) {
  std::vector<std::vector<std::pair<int, int>>> runs(size_t(std::max(rows, 0)));
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < columns;) {
      if (kinds[size_t(row) * size_t(columns) + size_t(c)] != kind) {
        ++c;
        continue;
      }
      int end = c;
      while (end < columns && kinds[size_t(row) * size_t(columns) + size_t(end)] == kind) ++end;
      runs[size_t(row)].push_back({c, end});
      c = end;
    }
  std::vector<ScissorBox> done;
  for (const RunBox& r : StackRuns(runs)) {
    // The last column may be partial: with area x 0, width 40 and tile 16, columns 2..3 give x 32
    // and right min(48, 40) = 40.
    const SInt32 x = area.x + r.from * tile, right = std::min<SInt32>(area.x + r.to * tile, area.x + area.width);
    const SInt32 y = area.y + r.firstRow * tile, top = std::min<SInt32>(area.y + r.endRow * tile, area.y + area.height);
    done.push_back(ScissorBox{x, y, right - x, top - y});
  }
  return done;
}

namespace {

// Draws the image once with its state set up a single time, clipped to each box, then rewrites the
// draw counts.
template <typename R>
void DrawInBoxes(ImageGL* image, const R* destination, const std::vector<ScissorBox>& boxes) {
  if (boxes.empty()) return;
  const double s = PortScale();
  double shown = 0;
  // Box area in port pixels: a 64 by 32 box at scale 2 counts 512.
  for (const ScissorBox& b : boxes) shown += double(b.width) * b.height / (s * s);
  const ImageDrawCounts before = gImageDrawCounts;
  {
    // The image's state set up once, the quad drawn in each box.
    const DrawnInBoxes inBoxes(boxes);
    image->Draw(destination);
  }
  // Counted as a draw a box, of the boxes' area (an image with no texture
  // draws nothing).
  if (gImageDrawCounts.draws != before.draws) {
    const bool blended = gImageDrawCounts.blended != before.blended;
    // One draw per box, filled with the boxes' area rather than the image's; blended area is
    // counted only if the draw blended.
    gImageDrawCounts.draws = before.draws + UInt32(boxes.size());
    gImageDrawCounts.filled = before.filled + shown;
    gImageDrawCounts.blended = before.blended + (blended ? shown : 0.0);
  }
}

}  // namespace

void DrawImageInBoxes(ImageGL* image, const Rect* destination, const std::vector<ScissorBox>& boxes) {
  DrawInBoxes(image, destination, boxes);
}

void DrawImageInBoxes(ImageGL* image, const RectF* destination, const std::vector<ScissorBox>& boxes) {
  DrawInBoxes(image, destination, boxes);
}

namespace {

// How the frame's port lies in its window.
Letterbox FrameLetterbox() {
  const Rect& port = glDrawVars.portRect;
  return ComputeLetterbox(Width(port), Height(port), Width(glDrawVars.windRect), Height(glDrawVars.windRect));
}

}  // namespace

// Port rectangle to window pixels with y flipped to count up from the bottom, rounded outward and
// widened by one pixel on every side. Example with scale 2, margin 0 and port left 0: left 10 and
// right 20 give 19 and 41.
ScissorBox ReachOf(const Rect& r) {
  const Rect& port = glDrawVars.portRect;
  const Letterbox box = FrameLetterbox();
  const int left = int(std::floor((r.left - port.left) * box.s + box.mx)) - 1;
  const int right = int(std::ceil((r.right - port.left) * box.s + box.mx)) + 1;
  const int bottom = int(std::floor((port.bottom - r.bottom) * box.s + box.my)) - 1;
  const int top = int(std::ceil((port.bottom - r.top) * box.s + box.my)) + 1;
  return ScissorBox{left, bottom, right - left, top - bottom};
}

// Inverse of the mapping: window box back to port coordinates, rounded outward; a scale of 0 or
// less is treated as 1.
Rect PortRectCovering(const ScissorBox& b) {
  const Rect& port = glDrawVars.portRect;
  const Letterbox box = FrameLetterbox();
  const double s = box.s > 0 ? box.s : 1.0;
  return Rect{SInt16(std::floor(port.bottom - (b.y + b.height - box.my) / s)),
              SInt16(std::floor((b.x - box.mx) / s + port.left)), SInt16(std::ceil(port.bottom - (b.y - box.my) / s)),
              SInt16(std::ceil((b.x + b.width - box.mx) / s + port.left))};
}

// Like PortRectCovering but exact: at the first box whose edges are not whole port pixels, whole
// turns false and nothing is returned. No boxes gives an empty list with whole true.
std::vector<Rect> PortRectsOfBoxes(const std::vector<ScissorBox>& boxes, bool* whole) {
  const Rect& port = glDrawVars.portRect;
  const Letterbox box = FrameLetterbox();
  std::vector<Rect> rects;
  *whole = true;
  for (const ScissorBox& b : boxes) {
    const float edges[4] = {
        float(port.bottom) - (float(b.y + b.height) - box.my) / box.s, (float(b.x) - box.mx) / box.s + float(port.left),
        float(port.bottom) - (float(b.y) - box.my) / box.s, (float(b.x + b.width) - box.mx) / box.s + float(port.left)};
    // With scale 2, a box at x 3 maps to 1.5 and spoils the whole set.
    for (float e : edges) *whole = *whole && e == std::floor(e);
    if (!*whole) return {};
    rects.push_back(Rect{SInt16(edges[0]), SInt16(edges[1]), SInt16(edges[2]), SInt16(edges[3])});
  }
  return rects;
}

std::vector<UInt8> ReadWindowPixels(int width, int height) {
  std::vector<UInt8> pixels(size_t(width) * size_t(height) * 4);
  if (pixels.empty()) return pixels;
  // Rows are read tightly packed, bottom row first, RGBA bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// The first draw goes over what the buffer holds, which the closing clear leaves as transparent
// black for the next call. colours receives each pixel's colour and opacity where all three
// channels agree.
std::vector<UInt8> PixelKinds(const ScissorBox& area, const std::function<void()>& draw, std::vector<UInt32>* colours) {
  const int ww = Width(glDrawVars.windRect), wh = Height(glDrawVars.windRect);
  draw();
  const std::vector<UInt8> overBlack = ReadWindowPixels(ww, wh);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  draw();
  const std::vector<UInt8> overWhite = ReadWindowPixels(ww, wh);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  const size_t pixels = size_t(std::max(area.width, 0)) * size_t(std::max(area.height, 0));
  std::vector<UInt8> kinds(pixels, kPixelLeft);
  if (colours) colours->assign(pixels, 0);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const int wx = area.x + x, wy = area.y + y;
      // Area pixels outside the window stay left, with colour 0.
      if (wx < 0 || wy < 0 || wx >= ww || wy >= wh) continue;
      const UInt8* b = &overBlack[(size_t(wy) * size_t(ww) + size_t(wx)) * 4];
      const UInt8* w = &overWhite[(size_t(wy) * size_t(ww) + size_t(wx)) * 4];
      const size_t at = size_t(y) * size_t(area.width) + size_t(x);
      // Over white a channel comes out colour + 255 - opacity.
      const int opacity = 255 - (w[0] - b[0]);
      if (colours && opacity == 255 - (w[1] - b[1]) && opacity == 255 - (w[2] - b[2]))
        (*colours)[at] = PackRGBA(b[0], b[1], b[2], UInt8(opacity));
      UInt8& k = kinds[at];
      // Same over both backgrounds means opaque: covered. Anything other than pure black over
      // black and white over white was touched: seen through. Otherwise the pixel is left.
      if (std::memcmp(b, w, 3) == 0)
        k = kPixelCovered;
      else if (b[0] || b[1] || b[2] || w[0] != 255 || w[1] != 255 || w[2] != 255)
        k = kPixelSeenThrough;
    }
  return kinds;
}

std::vector<UInt8> TileKinds(const std::vector<UInt8>& pixelKinds, const ScissorBox& area, int tile,
                             const std::vector<bool>* ignored) {
  // Ceiling division: a 40-pixel area with tile 16 gives three columns, the last 8 wide.
  const int columns = (area.width + tile - 1) / tile, rows = (area.height + tile - 1) / tile;
  // Whether a tile has a pixel counted, one not left, one not covered.
  std::vector<UInt8> any(size_t(std::max(columns * rows, 0)), 0), notLeft(any), notCovered(any);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const size_t p = size_t(y) * size_t(area.width) + size_t(x);
      if (ignored && (*ignored)[p]) continue;
      const size_t t = size_t(y / tile) * size_t(columns) + size_t(x / tile);
      any[t] = 1;
      notLeft[t] |= pixelKinds[p] != kPixelLeft;
      notCovered[t] |= pixelKinds[p] != kPixelCovered;
    }
  std::vector<UInt8> kinds(any.size(), kPixelLeft);
  for (size_t t = 0; t < kinds.size(); ++t)
    if (any[t] && notLeft[t]) kinds[t] = notCovered[t] ? kPixelSeenThrough : kPixelCovered;
  return kinds;
}

// Collects the distinct colours among tiles of `kind` in first-seen order, then builds the boxes
// of each colour separately from a 0/1 mask, so work grows with colours times tiles.
std::vector<ColourBox> ColourBoxesOfKind(const std::vector<UInt8>& kinds, const std::vector<UInt32>& tileColours,
                                         int columns, int rows, int tile, const ScissorBox& area, UInt8 kind) {
  std::vector<UInt32> seen;
  for (size_t t = 0; t < kinds.size(); ++t)
    if (kinds[t] == kind && std::find(seen.begin(), seen.end(), tileColours[t]) == seen.end())
      seen.push_back(tileColours[t]);
  std::vector<ColourBox> boxes;
  for (UInt32 colour : seen) {
    std::vector<UInt8> ofColour(kinds.size(), 0);
    for (size_t t = 0; t < kinds.size(); ++t) ofColour[t] = kinds[t] == kind && tileColours[t] == colour;
    for (const ScissorBox& b : BoxesOfKind(ofColour, columns, rows, tile, area, 1)) boxes.push_back({b, colour});
  }
  return boxes;
}

WindowPixelProjection::WindowPixelProjection(const std::vector<ScissorBox>& covered) {
  // Before its covered port rectangles are noted, the untaken picture is cleared. Each rectangle's
  // widened reach is kept for the stray check.
  ClearUntakenPicture();
  for (const ScissorBox& b : covered) {
    const Rect noted = PortRectCovering(b);
    NoteDrawnOverPicture(noted);
    reach_.push_back(ReachOf(noted));
  }
  // Window pixels with the origin bottom-left and y up. Both matrices are pushed here and popped
  // in reverse by the destructor, which leaves model-view current.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, Width(glDrawVars.windRect), 0, Height(glDrawVars.windRect), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

WindowPixelProjection::~WindowPixelProjection() {
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

namespace {

// The window pixels a triangle's corners span.
ScissorBox Spanned(const GLfloat* corners) {
  // Vertices are x, y, z triples, so floats 0, 3 and 6 are the three x values.
  const GLfloat xs[3] = {corners[0], corners[3], corners[6]}, ys[3] = {corners[1], corners[4], corners[7]};
  const int left = int(std::floor(*std::min_element(xs, xs + 3)));
  const int right = int(std::ceil(*std::max_element(xs, xs + 3)));
  const int bottom = int(std::floor(*std::min_element(ys, ys + 3)));
  const int top = int(std::ceil(*std::max_element(ys, ys + 3)));
  return ScissorBox{left, bottom, right - left, top - bottom};
}

bool Holds(const ScissorBox& outer, const ScissorBox& b) {
  return b.x >= outer.x && b.y >= outer.y && b.x + b.width <= outer.x + outer.width &&
         b.y + b.height <= outer.y + outer.height;
}

void TellStray(const ScissorBox& drawn) {
  if (windowPixelStrayProc) {
    windowPixelStrayProc(drawn);
    return;
  }
  std::fprintf(stderr, "window-pixel draw outside the boxes it noted: %d x %d at (%d, %d)\n", int(drawn.width),
               int(drawn.height), int(drawn.x), int(drawn.y));
}

}  // namespace

void WindowPixelProjection::DrawTriangles(const std::vector<GLfloat>& vertices) const {
  // Nine floats per triangle. A triangle whose pixel span lies in no noted reach is reported, yet
  // still drawn.
  for (size_t v = 0; v + 9 <= vertices.size(); v += 9) {
    const ScissorBox drawn = Spanned(&vertices[v]);
    if (std::none_of(reach_.begin(), reach_.end(), [&drawn](const ScissorBox& r) { return Holds(r, drawn); }))
      TellStray(drawn);
  }
  glVertexPointer(3, GL_FLOAT, 0, vertices.data());
  DrawArraysInBoxes(GL_TRIANGLES, 0, GLsizei(vertices.size() / 3));
}

namespace {

// Two triangles a box, the corners in window pixels.
void PushBoxCorners(const ScissorBox& b, std::vector<GLfloat>* vertices) {
  // Corner indices form two triangles, (0,0)(1,0)(0,1) and (0,1)(1,0)(1,1), both lying in the z =
  // 0 plane.
  const float x[2] = {float(b.x), float(b.x + b.width)}, y[2] = {float(b.y), float(b.y + b.height)};
  const int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
  for (const auto& c : corners) {
    vertices->push_back(x[c[0]]);
    vertices->push_back(y[c[1]]);
    vertices->push_back(0.0f);
  }
}

}  // namespace

// Draws all the boxes in one call, each a flat colour; blending with ONE and ONE_MINUS_SRC_ALPHA
// treats the colour as premultiplied, as PixelKinds reads it over black.
void DrawColourBoxes(const std::vector<ColourBox>& boxes) {
  if (boxes.empty()) return;
  const double s = PortScale();
  std::vector<GLfloat> vertices;
  std::vector<GLubyte> colours;
  std::vector<ScissorBox> covered;
  for (const ColourBox& c : boxes) {
    covered.push_back(c.box);
    PushBoxCorners(c.box, &vertices);
    for (int corner = 0; corner < 6; ++corner)
      for (int shift = 0; shift < 32; shift += 8) colours.push_back(GLubyte(c.rgba >> shift));
    const double area = double(c.box.width) * c.box.height / (s * s);
    gImageDrawCounts.filled += area;
    gImageDrawCounts.blended += area;
  }
  gImageDrawCounts.draws++;
  gImageDrawCounts.quads += UInt32(boxes.size());
  // The projection lives to the end of the function, so its matrices are popped after the colour
  // is restored.
  const WindowPixelProjection pixels(covered);
  TexturingOff();
  // A colour array leaves the current colour undefined: it is put back.
  GLfloat current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glGetFloatv(GL_CURRENT_COLOR, current);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
  pixels.DrawTriangles(vertices);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_BLEND);
  glColor4fv(current);
}

// Within each row, a gap of at most `gap` left tiles between two seen-through tiles becomes seen
// through, so fewer boxes result. With gap 2, S L L S joins; S L L L S and S L C S do not.
void JoinSeenThroughGaps(std::vector<UInt8>* kinds, int columns, int rows, int gap) {
  for (int row = 0; row < rows; ++row) {
    UInt8* k = &(*kinds)[size_t(row) * size_t(columns)];
    for (int c = 0; c < columns; ++c) {
      if (k[c] != kPixelSeenThrough) continue;
      int next = c + 1;
      while (next < columns && k[next] == kPixelLeft) ++next;
      if (next < columns && next - c - 1 <= gap && k[next] == kPixelSeenThrough)
        for (int g = c + 1; g < next; ++g) k[g] = kPixelSeenThrough;
    }
  }
}

TiledImage::DrawState TiledImage::StateOf(const ImageGL& image, const Rect& destination) {
  // Everything that would change what the image lays down: context, texture, window, destination,
  // tint, rotation and mirroring.
  return DrawState{CurrentContextSerial(),
                   image.texture,
                   glDrawVars.windRect,
                   destination,
                   image.red,
                   image.green,
                   image.blue,
                   image.alpha,
                   image.rotation,
                   image.hasAlpha,
                   image.mirrorH,
                   image.mirrorV};
}

bool TiledImage::Same(const DrawState& a, const DrawState& b) {
  auto sameRect = [](const Rect& p, const Rect& q) {
    return p.top == q.top && p.left == q.left && p.bottom == q.bottom && p.right == q.right;
  };
  return a.context == b.context && a.texture == b.texture && sameRect(a.window, b.window) &&
         sameRect(a.destination, b.destination) && a.red == b.red && a.green == b.green && a.blue == b.blue &&
         a.alpha == b.alpha && a.rotation == b.rotation && a.hasAlpha == b.hasAlpha && a.mirrorH == b.mirrorH &&
         a.mirrorV == b.mirrorV;
}

bool TiledImage::Sorted(const ImageGL& image, const Rect& destination) const {
  // A sort is reused only for an equal state and an unchanged scissor box.
  if (!sorted || !Same(state, StateOf(image, destination))) return false;
  GLint scissor[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  return scissor[0] == area.x && scissor[1] == area.y && scissor[2] == area.width && scissor[3] == area.height;
}

// Classifies the current scissor area in 16-pixel tiles, closes short gaps, and keeps boxes for
// covered tiles, seen-through tiles and all tiles not covered; where the boxes fall on whole port
// pixels it also keeps the matching port rectangles.
void TiledImage::Sort(ImageGL* image, const Rect& destination) {
  GLint scissor[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  area = ScissorBox{scissor[0], scissor[1], scissor[2], scissor[3]};
  const std::vector<UInt8> pixels = PixelKinds(area, [&] { image->Draw(&destination); });
  const int tile = 16;
  const int columns = (area.width + tile - 1) / tile, rows = (area.height + tile - 1) / tile;
  std::vector<UInt8> tiles = TileKinds(pixels, area, tile);
  JoinSeenThroughGaps(&tiles, columns, rows, 2);
  covered = BoxesOfKind(tiles, columns, rows, tile, area, kPixelCovered);
  seenThrough = BoxesOfKind(tiles, columns, rows, tile, area, kPixelSeenThrough);
  std::vector<UInt8> rest(tiles.size());
  // Marking every non-covered tile as seen through makes the next call return the complement of
  // the covered boxes.
  for (size_t t = 0; t < tiles.size(); ++t) rest[t] = tiles[t] == kPixelCovered ? kPixelLeft : kPixelSeenThrough;
  uncovered = BoxesOfKind(rest, columns, rows, tile, area, kPixelSeenThrough);
  bool whole[2];
  coveredParts = PortRectsOfBoxes(covered, &whole[0]);
  seenThroughParts = PortRectsOfBoxes(seenThrough, &whole[1]);
  partsWhole = whole[0] && whole[1];
  state = StateOf(*image, destination);
  sorted = true;
}

void TiledImage::Draw(ImageGL* image, const Rect& destination, bool coveredToo) const {
  // A stale or missing sort falls back to one plain draw of the whole image.
  if (!Sorted(*image, destination)) {
    image->Draw(&destination);
    return;
  }
  const RectF whole{float(destination.top), float(destination.left), float(destination.bottom),
                    float(destination.right)};
  // In one draw a kind where the tiles are whole port pixels and the image
  // lays a texel on each, else a draw a box.
  if (coveredToo) {
    // Only the covered draw runs unblended; the scope ends before the seen-through draw.
    const DrawnUnblended unblended(image);
    // If the parts are not whole port pixels, or DrawImageParts returns false, the image is drawn
    // a box at a time instead.
    if (!partsWhole || !DrawImageParts(image, whole, coveredParts)) DrawImageInBoxes(image, &destination, covered);
  }
  if (!partsWhole || !DrawImageParts(image, whole, seenThroughParts))
    DrawImageInBoxes(image, &destination, seenThrough);
}

bool TiledImage::Hides(const Rect& r) const {
  // True only when the widened reach of r lies inside a single covered box; a rectangle spanning
  // two touching boxes does not count.
  const ScissorBox reach = ReachOf(r);
  return std::any_of(covered.begin(), covered.end(), [&](const ScissorBox& b) {
    return reach.x >= b.x && reach.x + reach.width <= b.x + b.width && reach.y >= b.y &&
           reach.y + reach.height <= b.y + b.height;
  });
}

// Destruction drops the texture name without deleting the texture.
WindowCopy::~WindowCopy() { Forget(false); }

void WindowCopy::Take(const std::vector<ScissorBox>& taken) {
  // Taking nothing forgets the copy.
  if (taken.empty()) {
    Forget();
    return;
  }
  // Bounding span of all the boxes; the texture is sized to it.
  SInt32 left = taken[0].x, bottom = taken[0].y, right = left, top = bottom;
  for (const ScissorBox& b : taken) {
    left = std::min(left, b.x);
    bottom = std::min(bottom, b.y);
    right = std::max(right, b.x + b.width);
    top = std::max(top, b.y + b.height);
  }
  const ScissorBox taking{left, bottom, right - left, top - bottom};
  // A copy taken again over the same span keeps its texture.
  const bool sameSpan =
      texture && taking.x == span.x && taking.y == span.y && taking.width == span.width && taking.height == span.height;
  // A different span drops the old copy before a new texture is made.
  if (!sameSpan) Forget();
  boxes = taken;
  span = taking;
  if (!sameSpan) {
    glGenTextures(1, &texture);
    glBindTexture_fast(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Every texel is read where it lies: the edge rule changes no sample, but
    // repeating a texture whose sides are no powers of two costs the software
    // renderer a division a pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Storage only: the pixels come from the window copies below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, span.width, span.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glBindTexture_fast(GL_TEXTURE_2D, texture);
  }
  // Each box is copied from the window into the texture at its offset within the span.
  for (const ScissorBox& b : boxes)
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, b.x - span.x, b.y - span.y, b.x, b.y, b.width, b.height);
}

void WindowCopy::Draw() const { DrawBoxes(boxes); }

// Draws only the overlap of each copied box with each box of within; pairs that do not overlap add
// nothing.
void WindowCopy::DrawWithin(const std::vector<ScissorBox>& within) const {
  std::vector<ScissorBox> parts;
  for (const ScissorBox& b : boxes)
    for (const ScissorBox& w : within) {
      const SInt32 left = std::max(b.x, w.x), right = std::min(b.x + b.width, w.x + w.width);
      const SInt32 bottom = std::max(b.y, w.y), top = std::min(b.y + b.height, w.y + w.height);
      if (left < right && bottom < top) parts.push_back(ScissorBox{left, bottom, right - left, top - bottom});
    }
  DrawBoxes(parts);
}

void WindowCopy::DrawBoxes(const std::vector<ScissorBox>& parts) const {
  // Without a texture or parts nothing is drawn or counted.
  if (!texture || parts.empty()) return;
  const double s = PortScale();
  gImageDrawCounts.draws++;
  gImageDrawCounts.quads += UInt32(parts.size());
  for (const ScissorBox& b : parts) gImageDrawCounts.filled += double(b.width) * b.height / (s * s);
  std::vector<GLfloat> vertices, coords;
  const float tw = float(span.width), th = float(span.height);
  for (const ScissorBox& b : parts) PushBoxCorners(b, &vertices);
  for (size_t v = 0; v < vertices.size(); v += 3) {
    // Texture coordinates are window positions relative to the span: with span x 100 and width 50,
    // x 125 maps to 0.5.
    coords.push_back((vertices[v] - float(span.x)) / tw);
    coords.push_back((vertices[v + 1] - float(span.y)) / th);
  }
  // Window pixels, y up: each texel lands on the pixel it was copied from.
  const WindowPixelProjection pixels(parts);
  TexturingOn(GL_TEXTURE_2D);
  glBindTexture_fast(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
  pixels.DrawTriangles(vertices);
  TexturingDone(GL_TEXTURE_2D);
}

void WindowCopy::Forget(bool deleteTexture) {
  // The texture is deleted only on request; the name and boxes are always cleared.
  if (texture && deleteTexture) glDeleteTextures_fast(1, &texture);
  texture = 0;
  boxes.clear();
}
