// The engine's main rectangle as the blitter knows it. The graphics library
// owns mainRECT and hands it down here whenever it sets it; until then it is
// 640 x 480, as mainRECT starts.
#pragma once

#include "platform/QuickDraw.h"

extern Rect blitMainRECT;

void SetBlitMainRect(const Rect& r);
// Puts it back as a program starts.
void ResetBlitMainRect();
