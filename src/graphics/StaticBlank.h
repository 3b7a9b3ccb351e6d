// The blank fill of the blitter's static (blit/MaskedCopies.h) as this
// library paints it: through the target's world, which the blitter below
// cannot reach. InitPixMaps installs it.
#pragma once

#include "platform/QuickDraw.h"

// Paints r in the target's world, as its port clips, in the colour of entry
// 255 of mainCLUT (entry table[255] with a table), and leaves that port's
// fore colour at entry 255. Without mainCLUT it paints in the port's fore
// colour and leaves it. The current port stays.
void PaintStaticBlank(PixMapHandle target, const Rect* r, const UInt8* table);
