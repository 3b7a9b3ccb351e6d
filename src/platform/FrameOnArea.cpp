/*
 * Moves a window's content rectangle, keeping its size, so that the frame around it stays on the
 * work area.
 */
#include "platform/FrameOnArea.h"

#include <algorithm>

Rect ContentWithFrameOnArea(const Rect& content, const Rect& margins, const Rect& area) {
  // Example: an area from 0 to 1000, margins of 5 on each side, a width of 1200 and a left of 100.
  // The min gives -205, the max raises it to 5, so the frame's left edge stays on the area.
  const SInt32 width = content.right - content.left, height = content.bottom - content.top;
  // The far edges first, so that the title bar's edges win.
  const SInt32 left =
      std::max<SInt32>(std::min<SInt32>(content.left, area.right - margins.right - width), area.left + margins.left);
  const SInt32 top =
      std::max<SInt32>(std::min<SInt32>(content.top, area.bottom - margins.bottom - height), area.top + margins.top);
  return Rect{SInt16(top), SInt16(left), SInt16(top + height), SInt16(left + width)};
}
