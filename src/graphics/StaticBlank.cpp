/*
 * Makes the target's graphics world current, paints r with fore index table[255] (or 255 without a
 * table), resets the index to 255, and pops back to the saved port.
 */
#include "graphics/StaticBlank.h"

#include "graphics/PixMapRegistry.h"
#include "graphics/PixmapText.h"
#include "graphics/Ports.h"

void PaintStaticBlank(PixMapHandle target, const Rect* r, const UInt8* table) {
  PushPort();
  SetGWorld(GetPixMapGWorld(target), nullptr);
  SetForeIndex(table ? table[255] : 255);
  PaintRect(r);
  SetForeIndex(255);
  PopPort();
}
