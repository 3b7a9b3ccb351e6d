/*
 * Draws a source rectangle into a destination through a round-cornered region, and computes where
 * turned and mirrored sprite rectangles land. A plain copy goes through CopyBits; a brightness
 * change goes tile by tile through a 32 x 32 scratch pixmap. BuildRegion leaves its result in two
 * file-level regions that are created on first use and reused by later calls. Each copy therefore
 * builds its region just before the CopyBits that reads it. HiliteRoundRect tints each tile into
 * the scratch with a sprite copy, then copies the scratch onto the destination clipped by that
 * region.
 */
#include "blit/RoundRects.h"

#include <algorithm>
#include <array>
#include <utility>

#include "blit/CopySprite.h"
#include "blit/MainRect.h"
#include "blit/RGB16Sprite.h"
#include "foundation/ErrorDialog.h"
#include "platform/QuickDrawPicture.h"
#include "platform/QuickDrawRegions.h"

namespace {

constexpr int kTile = 32;

// Created on first use and kept; each BuildRegion call overwrites their contents.
RgnHandle rgn = nullptr;
RgnHandle rectRgn = nullptr;

// A 32 x 32 scratch pixmap of one depth, kept for the program's life.
struct Scratch {
  // 2048 bytes hold 32 rows of 32 pixels at 2 bytes each, the most that either depth needs.
  alignas(32) std::array<UInt8, kTile * kTile * 2> pixels{};
  PixMap pm{};
  PixMap* ptr = &pm;
  explicit Scratch(int depth) {
    pm.baseAddr = reinterpret_cast<Ptr>(pixels.data());
    // A row is 32 bytes at 8 bits and 64 at 16. The top bit is QuickDraw's flag marking a PixMap
    // rather than a BitMap.
    pm.rowBytes = SInt16((kTile * depth / 8) | 0x8000);
    pm.bounds = Rect{0, 0, kTile, kTile};
    pm.pixelSize = SInt16(depth);
    pm.pixelType = depth == 8 ? kIndexedPixelType : kDirectPixelType;
    pm.pixelFormat = depth == 8 ? 0 : OSType(depth);
  }
  // The handle points at ptr inside this object, so a Scratch must not move while its handle is in
  // use; the function-level statics below do not move.
  PixMapHandle Handle() { return &ptr; }
};

// The round rectangle on the destination rectangle, or with `invert` the
// main rectangle less it (nothing outside the main rectangle, however large
// the destination).
void BuildRegion(const Rect* dstRect, SInt16 corner, UInt8 invert) {
  if (!rgn) rgn = NewRgn();
  if (!rectRgn) rectRgn = NewRgn();
  RoundRectRgn(rgn, dstRect, corner, corner);
  if (invert) {
    RectRgn(rectRgn, &blitMainRECT);
    DiffRgn(rectRgn, rgn, rgn);
  }
}

bool Usable(PixMapHandle pm) { return pm && *pm && (*pm)->baseAddr; }

}  // namespace

void CopyRoundRect(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect, SInt16 mode,
                   SInt16 corner, UInt8 invert) {
  if (!Usable(src) || !Usable(dst) || !srcRect || !dstRect) return;
  BuildRegion(dstRect, corner, invert);
  // CopyBits applies mode with rgn as its mask region, so only pixels inside the region change.
  CopyBits(src, dst, srcRect, dstRect, mode, rgn);
}

void HiliteRoundRect(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect, SInt16 corner,
                     SInt16 level, UInt8 invert) {
  if (!Usable(src) || !Usable(dst) || !srcRect || !dstRect) return;
  // One scratch for each depth, created on the first call. 8-bit and 32-bit destinations share the
  // 8-bit scratch.
  static Scratch scratch8(8), scratch16(16);
  const SInt16 depth = (*dst)->pixelSize;
  Scratch& scratch = depth == 16 ? scratch16 : scratch8;
  // Indices pass through the scratch unchanged when it reads them with the
  // destination's own colours.
  if (depth != 16) scratch.pm.pmTable = (*dst)->pmTable;
  BuildRegion(dstRect, corner, invert);

  const SInt32 width = dstRect->right - dstRect->left, height = dstRect->bottom - dstRect->top;
  const SInt32 toDstH = dstRect->left - srcRect->left, toDstV = dstRect->top - srcRect->top;
  // Level 24 gives 32, the neutral tint; 36 gives 48 and 48 gives 64. Values below 0 clamp to 0
  // and values past 48 clamp to 64.
  const UInt16 tint = UInt16(std::clamp(level * 32 / 24, 0, 64));
  // A 32-bit destination has no tile copy: its first tile stops the program.
  if (depth == 32) {
    if (width > 0 && height > 0) ErrorDialog("HiliteRoundRect needs to be finished for 32 bits", "", 0, 1);
    return;
  }
  // The loops walk the destination's size, and each offset is applied to the source rectangle.
  for (SInt32 y = 0; y < height; y += kTile)
    for (SInt32 x = 0; x < width; x += kTile) {
      // The tile is the source rectangle moved by (x, y), cut back to the source and then to 32
      // pixels. For a source 70 wide, x = 64 gives left 64 and right 70, a tile 6 wide; tiles
      // wholly past the source fail SectRect and are skipped.
      Rect tile{SInt16(srcRect->top + y), SInt16(srcRect->left + x), SInt16(srcRect->bottom + y),
                SInt16(srcRect->right + x)};
      if (!SectRect(&tile, srcRect, &tile)) continue;
      tile.right = SInt16(std::min<SInt32>(tile.right, tile.left + kTile));
      tile.bottom = SInt16(std::min<SInt32>(tile.bottom, tile.top + kTile));
      const Rect scratchRect{0, 0, SInt16(tile.bottom - tile.top), SInt16(tile.right - tile.left)};
      if (depth == 16) {
        QuickRGBA16 colour(tint, tint, tint, 32);
        // The tile lands at the scratch origin, clipped by the main rectangle.
        CopySpriteRGB(src, scratch.Handle(), nullptr, &tile, &scratchRect, &blitMainRECT, 0, -1, nullptr, colour, 0, 0,
                      0, nullptr, nullptr, nullptr);
      } else {
        // Depths other than 16 are copied into the scratch without a tint.
        CopySprite(src, scratch.Handle(), nullptr, &tile, &scratchRect, &blitMainRECT, 0, -1, nullptr, nullptr, 0, 0, 0,
                   nullptr);
      }
      const Rect target{SInt16(tile.top + toDstV), SInt16(tile.left + toDstH), SInt16(tile.bottom + toDstV),
                        SInt16(tile.right + toDstH)};
      // The target is the tile moved by the source-to-destination offset, so the tiles reassemble
      // the destination rectangle, each clipped by rgn.
      CopyBits(scratch.Handle(), dst, &scratchRect, &target, srcCopy, rgn);
    }
}

void TransformRect(const Rect* in, Rect* out, SInt8 turn) {
  if (!in || !out) return;
  if ((turn & 1) == 0) {
    *out = *in;
    return;
  }
  const SInt16 w = SInt16(in->right - in->left), h = SInt16(in->bottom - in->top);
  Rect r;
  // A rectangle 30 wide and 10 tall at top 0, left 0 becomes left 10, top -10, right 20, bottom
  // 20. That is 10 wide and 30 tall about the same centre, and halving odd sizes can shift it by a
  // pixel.
  r.left = SInt16(in->left + w / 2 - h / 2);
  r.top = SInt16(in->top + h / 2 - w / 2);
  r.right = SInt16(r.left + h);
  r.bottom = SInt16(r.top + w);
  *out = r;
}

void TransformSubRect(const Rect* whole, const Rect* part, const Rect* placement, Rect* out, UInt8 hMirror,
                      UInt8 vMirror, SInt8 turn) {
  if (!whole || !part || !placement || !out) return;
  const SInt16 w = SInt16(whole->right - whole->left), h = SInt16(whole->bottom - whole->top);
  // Coordinates become offsets from the whole sprite's centre.
  SInt16 left = SInt16((part->left - whole->left) - w / 2), top = SInt16((part->top - whole->top) - h / 2);
  SInt16 right = SInt16(left + (part->right - part->left)), bottom = SInt16(top + (part->bottom - part->top));
  bool mh = hMirror, mv = vMirror;
  // A half turn is the same as mirroring both ways.
  if (turn == 2) {
    mh = !mh;
    mv = !mv;
  } else if (turn == 3) {
    const SInt16 l = SInt16(-bottom), t = left, r = SInt16(-top), b = right;
    left = l, top = t, right = r, bottom = b;
    std::swap(mh, mv);
  } else if (turn == 1) {
    const SInt16 l = top, t = SInt16(-right), r = bottom, b = SInt16(-left);
    left = l, top = t, right = r, bottom = b;
    std::swap(mh, mv);
  }
  if (mh) {
    const SInt16 l = SInt16(-right), r = SInt16(-left);
    left = l, right = r;
  }
  if (mv) {
    const SInt16 t = SInt16(-bottom), b = SInt16(-top);
    top = t, bottom = b;
  }
  // For a sprite 20 wide and 10 tall, a part at left 15-20, top 0-5 becomes left 5, top -5, right
  // 10, bottom 0. Turn 1 then gives left -5, top -10, right 0, bottom -5. A placement centred on
  // (100, 100) gives left 95, top 90, right 100, bottom 95.
  const SInt16 dh = SInt16(placement->left + (placement->right - placement->left) / 2);
  const SInt16 dv = SInt16(placement->top + (placement->bottom - placement->top) / 2);
  *out = Rect{SInt16(top + dv), SInt16(left + dh), SInt16(bottom + dv), SInt16(right + dh)};
}
