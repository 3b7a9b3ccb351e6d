// Inside the SDL implementation: the keys the display holds right now.
#pragma once

#include "platform/PlatformTypes.h"

// Fills the 128-bit key map (bit (code & 7) of byte (code >> 3) for key code
// code) with the keys the X server holds down now, whichever window has the
// focus; false, with the map untouched, where the server cannot be asked.
bool ReadDisplayKeys(UInt8 map[16]);
