// Key codes of the letter and digit keys the tests press (US layout
// positions), beside the keys the program names in platform/KeyCodes.h.
#pragma once

#include "platform/KeyCodes.h"

namespace keycode {
inline constexpr UInt8 kA = 0, kX = 7, kV = 9, kISOSection = 10, kQ = 12, k1 = 18, k2 = 19;
}  // namespace keycode
