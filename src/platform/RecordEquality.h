// Equality of the plain value records of PlatformTypes.h, for the records
// that hold them and compare as a whole (defaulted operator==). Kept apart
// from PlatformTypes.h so that what needs only their layout (the blitter's
// kernels among it) does not depend on them.
#pragma once

#include "platform/PlatformTypes.h"

inline bool operator==(const Point& a, const Point& b) { return a.v == b.v && a.h == b.h; }
inline bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline bool operator==(const NumVersion& a, const NumVersion& b) {
  return a.nonRelRev == b.nonRelRev && a.stage == b.stage && a.minorAndBugRev == b.minorAndBugRev &&
         a.majorRev == b.majorRev;
}
