/*
 * Keeps non-rectangular regions as a one-byte-per-pixel mask over the region's bounding box.
 * PointInRegion checks the box first, then the mask when there is one. RoundRectRgn, XorRgn and
 * DiffRgn each build a complete new mask and only then hand it to SetMask. Because the old mask is
 * freed only after that, `dst` may also be a source region.
 */
#include "platform/QuickDrawRegions.h"

#include <algorithm>
#include <new>

namespace {

bool EmptyBox(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Takes ownership of `mask` and frees the previous one.
void SetMask(RgnHandle region, const Rect& box, UInt8* mask) {
  delete[] region->mask;
  region->mask = mask;
  region->rgnBBox = box;
}

}  // namespace

Boolean PointInRegion(RgnHandle region, SInt32 h, SInt32 v) {
  if (!region) return false;
  const Rect& b = region->rgnBBox;
  if (v < b.top || v >= b.bottom || h < b.left || h >= b.right) return false;
  // The mask is row-major with the box's width as stride; box left 10, top 20, right 14: point
  // (12, 21) reads byte 1 x 4 + 2 = 6.
  return !region->mask || region->mask[(v - b.top) * (b.right - b.left) + (h - b.left)] != 0;
}

void RoundRectRgn(RgnHandle region, const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
  if (!region) return;
  if (!r || EmptyBox(*r)) {
    RectRgn(region, r);
    return;
  }
  const SInt32 w = r->right - r->left, h = r->bottom - r->top;
  // Radii are half the clamped oval size; ovalWidth 30 on a 20-wide rectangle gives rx 10.
  const double rx = std::min<SInt32>(std::max<SInt32>(ovalWidth, 0), w) / 2.0;
  const double ry = std::min<SInt32>(std::max<SInt32>(ovalHeight, 0), h) / 2.0;
  UInt8* mask = new (std::nothrow) UInt8[size_t(w) * h];
  if (!mask) {
    RectRgn(region, r);
    return;
  }
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      // Distance of the pixel's centre into a corner's quarter oval.
      const double cx = x + 0.5, cy = y + 0.5;
      // Zero unless the centre lies within rx of the left or right edge, so only corner squares
      // reach the ellipse test.
      const double dx = cx < rx ? rx - cx : cx > w - rx ? cx - (w - rx) : 0;
      const double dy = cy < ry ? ry - cy : cy > h - ry ? cy - (h - ry) : 0;
      bool inside = true;
      if (dx > 0 && dy > 0) inside = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
      mask[y * w + x] = inside;
    }
  SetMask(region, *r, mask);
}

namespace {

// Sets `dst` to the points of `box` where `keep` holds for (in a, in b).
template <typename Keep>
void CombineRgn(RgnHandle a, RgnHandle b, RgnHandle dst, Rect box, Keep keep) {
  if (EmptyBox(box)) {
    SetMask(dst, Rect{0, 0, 0, 0}, nullptr);
    return;
  }
  const SInt32 w = box.right - box.left, h = box.bottom - box.top;
  UInt8* mask = new (std::nothrow) UInt8[size_t(w) * h];
  // When allocation fails, `dst` keeps its previous shape.
  if (!mask) return;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x)
      mask[y * w + x] =
          keep(PointInRegion(a, box.left + x, box.top + y) != 0, PointInRegion(b, box.left + x, box.top + y) != 0);
  SetMask(dst, box, mask);
}

}  // namespace

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!a || !b || !dst) return;
  const bool emptyA = EmptyBox(a->rgnBBox), emptyB = EmptyBox(b->rgnBBox);
  // With one box empty, the other box is used; with both empty, b's empty box makes `dst` empty.
  Rect box = emptyA ? b->rgnBBox : a->rgnBBox;
  if (!emptyA && !emptyB) {
    box.top = std::min(a->rgnBBox.top, b->rgnBBox.top);
    box.left = std::min(a->rgnBBox.left, b->rgnBBox.left);
    box.bottom = std::max(a->rgnBBox.bottom, b->rgnBBox.bottom);
    box.right = std::max(a->rgnBBox.right, b->rgnBBox.right);
  }
  CombineRgn(a, b, dst, box, [](bool inA, bool inB) { return inA != inB; });
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!a || !b || !dst) return;
  // The result never extends past a's bounds.
  CombineRgn(a, b, dst, a->rgnBBox, [](bool inA, bool inB) { return inA && !inB; });
}
