/*
 * Holds the blitter's main rectangle, starting at top 0, left 0, bottom 480, right 640, and
 * replaced whole by the setter or the reset.
 */
#include "blit/MainRect.h"

namespace {

constexpr Rect kStartingMainRect{0, 0, 480, 640};

}  // namespace

Rect blitMainRECT = kStartingMainRect;

void SetBlitMainRect(const Rect& r) { blitMainRECT = r; }

void ResetBlitMainRect() { blitMainRECT = kStartingMainRect; }
