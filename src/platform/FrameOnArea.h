// Where a window goes on the part of the screen left to windows (the work
// area, without the desktop's panels and task bars), with the frame the
// window manager puts around it: one rule for every window the program
// places, worked out on rectangles alone.
#pragma once

#include "platform/PlatformTypes.h"

// The content rectangle (global pixels) moved as little as keeps its frame
// on `area`; `margins` are how far the frame reaches beyond the content on
// each side, as widths (top: the title bar). The size never changes. Where
// the frame is wider or taller than the area, its left or top edge stays on
// the area and the frame reaches past the far edge: the title bar, and with
// it the window's buttons and the handle to move it, stays within reach.
Rect ContentWithFrameOnArea(const Rect& content, const Rect& margins, const Rect& area);
