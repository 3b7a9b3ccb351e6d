// Rectangle copies between 8-bit pixmaps beside the sprite blits: through a
// background where the source is 0, through two colour tables, and the
// random "static" copy and fill.
//
// Rectangles are in each pixmap's own coordinates, but for CopyRectMask's
// background rectangle. The destination rectangle is cut to the clip (itself
// cut to the destination's bounds) and the source (and background)
// rectangles move with it; a source rectangle of another size than the
// destination's, or a source or background that would be read outside its
// pixmap, copies nothing.
#pragma once

#include "platform/QuickDraw.h"

// The source where it is not 0, else the background. The background
// rectangle is given in the source's coordinates (made local with the
// source's bounds) and addresses the background's pixels; only its top-left
// counts, the area read having the destination's size.
void CopyRectMask(PixMapHandle src, PixMapHandle dst, PixMapHandle background, const Rect* srcRect, const Rect* dstRect,
                  const Rect* backgroundRect, const Rect* clip);
// second[first[source]].
void CopyRectTranslateTwice(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect,
                            const Rect* clip, const UInt8* first, const UInt8* second);

// The random generator of the static operations: one step of the seed, whose
// low byte is the drawn value. A draw passes when that byte is <= level.
UInt32 NextStaticSeed(UInt32 seed);
// Where each static call takes its first seed; by default TickCount. Returns
// the source installed before; null restores the default.
using StaticSeedSource = UInt32 (*)();
StaticSeedSource SetStaticSeedSource(StaticSeedSource source);

// Lets through the pixels that a draw passes (level 255 all, 0 none). Mode 0
// writes every pixel, 1 only where the source is not 0, 2 (with a table
// only) where the translated source is not 0; with a table the translated
// value is written.
void CopySpriteStatic(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect, const Rect* clip,
                      SInt8 mode, const UInt8* table, UInt8 level);
// Fills with random indices (through the table when given). Below level 255
// a pixel whose draw fails becomes index 255 (table[255]) in mode 0 and is
// left alone in mode 1. Level 0 in mode 0 fills the rectangle with the blank
// fill below; level 0 in mode 1 does nothing.
void PaintRectStatic(PixMapHandle target, const Rect* r, const Rect* clip, SInt8 mode, const UInt8* table, UInt8 level);
// The blank fill of level 0: the graphics library installs one that paints
// the rectangle through the target's world, in the colour of index 255
// (table[255]) of the main colour table. With none installed the blitter
// writes index 255 (table[255]) itself over the rectangle cut to the pixmap,
// not to the clip. Returns the fill installed before; null puts back the
// blitter's own.
using StaticBlankFill = void (*)(PixMapHandle target, const Rect* r, const UInt8* table);
StaticBlankFill SetStaticBlankFill(StaticBlankFill fill);
