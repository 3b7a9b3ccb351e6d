// Key codes of the letter and digit keys the tests press (US layout
// positions), beside the keys the program names in platform/KeyCodes.h.
#pragma once

#include "platform/KeyCodes.h"

namespace keycode {
inline constexpr UInt8 kA = 0, kX = 7, kV = 9, kISOSection = 10, kQ = 12, k1 = 18, k2 = 19;
inline constexpr UInt8 kS = 1, kD = 2, kF = 3, kH = 4, kG = 5, kZ = 6, kC = 8, kB = 11, kW = 13, kE = 14, kR = 15;
inline constexpr UInt8 kY = 16, kT = 17, kO = 31, kU = 32, kI = 34, kP = 35, kL = 37, kJ = 38, kK = 40, kN = 45,
                       kM = 46;
}  // namespace keycode
