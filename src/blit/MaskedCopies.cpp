/*
 * Implements the masked, double-translated and random "static" copies between 8-bit pixmaps. Each
 * copy turns its rectangles into pixmap-local boxes with Local. PlanCopy then cuts the destination
 * to the clip, shifts the source (and background) boxes by the same amount and checks that they
 * stay inside their pixmaps. The loops index pixels directly through the row stride. The static
 * operations step one seed per call, taken from a replaceable source; level-0 fills go through a
 * replaceable blank fill.
 */
#include "blit/MaskedCopies.h"

#include <algorithm>

#include "platform/PlatformTime.h"

namespace {

// A half-open box in pixmap-local coordinates: right and bottom are excluded, so a box with right
// <= left or bottom <= top holds no pixel.
struct Box {
  SInt32 top, left, bottom, right;
  SInt32 Width() const { return right - left; }
  SInt32 Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

bool Usable(PixMapHandle pm) { return pm && *pm && (*pm)->baseAddr; }
// The top bit of rowBytes is a flag and is masked off to get the byte stride. With one byte per
// pixel, the stride also bounds the usable width.
SInt32 RowBytesOf(PixMapHandle pm) { return (*pm)->rowBytes & 0x7FFF; }

// Subtracts the bounds' top-left. With bounds starting at top 10, left 20, a rectangle at top 15,
// left 25 becomes local top 5, left 5.
Box Local(const Rect& r, PixMapHandle pm) {
  const Rect& b = (*pm)->bounds;
  return Box{r.top - b.top, r.left - b.left, r.bottom - b.top, r.right - b.left};
}

// True when the box lies within both the bounds' size and the row stride, so every byte the loops
// read falls within the pixmap.
bool InsidePixMap(const Box& box, PixMapHandle pm) {
  const Rect& b = (*pm)->bounds;
  return box.top >= 0 && box.left >= 0 && box.bottom <= b.bottom - b.top &&
         box.right <= std::min<SInt32>(b.right - b.left, RowBytesOf(pm));
}

// The local clip of a destination: the clip cut to its bounds.
bool LocalClip(PixMapHandle dst, const Rect* clip, Box* out) {
  Rect cut;
  // A null clip means the whole bounds. No overlap with the bounds means nothing is copied.
  if (!SectRect(clip ? clip : &(*dst)->bounds, &(*dst)->bounds, &cut)) return false;
  *out = Local(cut, dst);
  out->right = std::min(out->right, RowBytesOf(dst));
  return !out->Empty();
}

// The shared set-up: destination cut to the clip, the others moved alike.
// `others` are (rectangle, pixmap) pairs already made local, the source
// first: only the source must have the destination's size. Each other is
// read from its moved top-left over the cut destination's size.
bool PlanCopy(PixMapHandle dst, const Rect* dstRect, const Rect* clip, Box* d, Box* others[], PixMapHandle pms[],
              int count) {
  *d = Local(*dstRect, dst);
  if (others[0]->Width() != d->Width() || others[0]->Height() != d->Height()) return false;
  Box c;
  if (!LocalClip(dst, clip, &c)) return false;
  const Box cut{std::max(d->top, c.top), std::max(d->left, c.left), std::min(d->bottom, c.bottom),
                std::min(d->right, c.right)};
  if (cut.Empty()) return false;
  for (int i = 0; i < count; ++i) {
    Box& o = *others[i];
    // Each other box moves by the cut's offset. A destination of 0,0,10,10 cut by a clip starting
    // at top 2, left 3 gives the cut 2,3,10,10, and a source at 5,5 becomes 7,8,15,15.
    const SInt32 top = o.top + cut.top - d->top, left = o.left + cut.left - d->left;
    o = Box{top, left, top + cut.Height(), left + cut.Width()};
    if (!InsidePixMap(o, pms[i])) return false;
  }
  *d = cut;
  return true;
}

UInt8* Pixel(PixMapHandle pm, SInt32 h, SInt32 v) {
  // Row v starts v strides past baseAddr; with one byte per pixel, h adds bytes directly.
  return reinterpret_cast<UInt8*>((*pm)->baseAddr) + v * RowBytesOf(pm) + h;
}

UInt32 TickSeed() { return TickCount(); }
// The seed source used until SetStaticSeedSource installs another.
StaticSeedSource seedSource = TickSeed;

// Steps the seed first, then tests its low byte, so level 254 lets through 255 of the 256 byte
// values.
bool Passes(UInt32* seed, UInt8 level) {
  *seed = NextStaticSeed(*seed);
  return UInt8(*seed) <= level;
}

// The whole rectangle, cut only to the pixmap.
void WriteBlank(PixMapHandle target, const Rect* r, const UInt8* table) {
  const Box whole = Local(*r, target);
  const Rect& b = (*target)->bounds;
  // Cuts to the pixmap only, ignoring any clip, and to the row stride as well as the bounds'
  // width.
  const Box area{std::max(whole.top, 0), std::max(whole.left, 0), std::min<SInt32>(whole.bottom, b.bottom - b.top),
                 std::min({whole.right, SInt32(b.right - b.left), RowBytesOf(target)})};
  if (area.Empty()) return;
  const UInt8 blank = table ? table[255] : 255;
  for (SInt32 v = area.top; v < area.bottom; ++v) std::fill_n(Pixel(target, area.left, v), area.Width(), blank);
}
StaticBlankFill blankFill = WriteBlank;

}  // namespace

void CopyRectMask(PixMapHandle src, PixMapHandle dst, PixMapHandle background, const Rect* srcRect, const Rect* dstRect,
                  const Rect* backgroundRect, const Rect* clip) {
  // A null or empty pixmap, or a missing rectangle, copies nothing.
  if (!Usable(src) || !Usable(dst) || !Usable(background) || !srcRect || !dstRect || !backgroundRect) return;
  // The background rectangle is in the source's coordinates: it is made local
  // with the source's bounds, then read from the background's pixels.
  Box s = Local(*srcRect, src), b = Local(*backgroundRect, src), d;
  // The source comes first because PlanCopy checks only the first box's size.
  Box* others[] = {&s, &b};
  PixMapHandle pms[] = {src, background};
  if (!PlanCopy(dst, dstRect, clip, &d, others, pms, 2)) return;
  for (SInt32 y = 0; y < d.Height(); ++y)
    for (SInt32 x = 0; x < d.Width(); ++x) {
      // Source index 0 lets the background's byte at the same offset show through.
      const UInt8 v = *Pixel(src, s.left + x, s.top + y);
      *Pixel(dst, d.left + x, d.top + y) = v ? v : *Pixel(background, b.left + x, b.top + y);
    }
}

void CopyRectTranslateTwice(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect,
                            const Rect* clip, const UInt8* first, const UInt8* second) {
  if (!Usable(src) || !Usable(dst) || !srcRect || !dstRect || !first || !second) return;
  Box s = Local(*srcRect, src), d;
  Box* others[] = {&s};
  PixMapHandle pms[] = {src};
  if (!PlanCopy(dst, dstRect, clip, &d, others, pms, 1)) return;
  // Each pixel takes two table lookups, and any byte can index either table, so both need 256
  // entries.
  for (SInt32 y = 0; y < d.Height(); ++y)
    for (SInt32 x = 0; x < d.Width(); ++x)
      *Pixel(dst, d.left + x, d.top + y) = second[first[*Pixel(src, s.left + x, s.top + y)]];
}

// The product wraps to 32 bits before the modulus. For example, seed 1 gives 331691, which is
// below the modulus, plus 65089 = 396780; its low byte 236 passes only at levels 236 and above.
UInt32 NextStaticSeed(UInt32 seed) { return UInt32(seed * 331691u) % 199604759u + 65089u; }

StaticSeedSource SetStaticSeedSource(StaticSeedSource source) {
  const StaticSeedSource before = seedSource;
  seedSource = source ? source : TickSeed;
  return before;
}

StaticBlankFill SetStaticBlankFill(StaticBlankFill fill) {
  const StaticBlankFill before = blankFill;
  blankFill = fill ? fill : WriteBlank;
  return before;
}

void CopySpriteStatic(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect, const Rect* clip,
                      SInt8 mode, const UInt8* table, UInt8 level) {
  // Level 0 lets no pixel through, so the function returns before any check or seed draw.
  if (level == 0) return;
  if (!Usable(src) || !Usable(dst) || !srcRect || !dstRect) return;
  // Mode 2 tests the translated value, so it needs a table. Modes outside 0-2 draw nothing.
  if (mode < 0 || mode > 2 || (mode == 2 && !table)) return;
  Box s = Local(*srcRect, src), d;
  Box* others[] = {&s};
  PixMapHandle pms[] = {src};
  if (!PlanCopy(dst, dstRect, clip, &d, others, pms, 1)) return;
  // There is one seed per call, stepped in row order, so the pattern depends on the seed source
  // and on the cut area.
  UInt32 seed = seedSource();
  for (SInt32 y = 0; y < d.Height(); ++y)
    for (SInt32 x = 0; x < d.Width(); ++x) {
      const UInt8 source = *Pixel(src, s.left + x, s.top + y);
      const UInt8 value = table ? table[source] : source;
      const bool eligible = mode == 0 || (mode == 1 && source != 0) || (mode == 2 && value != 0);
      if (!eligible) continue;
      // At level 255 every eligible pixel passes without stepping the seed. Ineligible pixels
      // never step it.
      if (level != 255 && !Passes(&seed, level)) continue;
      *Pixel(dst, d.left + x, d.top + y) = value;
    }
}

void PaintRectStatic(PixMapHandle target, const Rect* r, const Rect* clip, SInt8 mode, const UInt8* table,
                     UInt8 level) {
  if (!Usable(target) || !r) return;
  if (level == 0) {
    // The default blank fill ignores the clip. Mode 1 at level 0 leaves every pixel as it is.
    if (mode == 0) blankFill(target, r, table);
    return;
  }
  // Levels 1-254 act only in modes 0 and 1.
  if (level != 255 && mode != 0 && mode != 1) return;  // level 255 paints static in any mode
  Box c;
  if (!LocalClip(target, clip, &c)) return;
  const Box whole = Local(*r, target);
  const Box area{std::max(whole.top, c.top), std::max(whole.left, c.left), std::min(whole.bottom, c.bottom),
                 std::min(whole.right, c.right)};
  if (area.Empty()) return;
  const UInt8 blank = table ? table[255] : 255;
  UInt32 seed = seedSource();
  for (SInt32 v = area.top; v < area.bottom; ++v)
    for (SInt32 h = area.left; h < area.right; ++h) {
      UInt8* p = Pixel(target, h, v);
      if (level == 255) {
        // One step per pixel, whose low byte is the painted index.
        seed = NextStaticSeed(seed);
        *p = table ? table[UInt8(seed)] : UInt8(seed);
      } else if (Passes(&seed, level)) {
        // A passing pixel steps the seed twice, once for the test and once for the value, so the
        // painted index is not the byte that passed.
        seed = NextStaticSeed(seed);
        *p = table ? table[UInt8(seed)] : UInt8(seed);
      } else if (mode == 0) {
        *p = blank;
      }
    }
}
