// Work that never ends, for tests of what ends it. The loop writes a
// volatile, so the compiler must keep it: an endless loop with no side
// effect may be dropped, and clang does drop it.
#pragma once

inline volatile unsigned long spinForeverCount = 0;

[[noreturn]] inline void SpinForever() {
  for (;;) spinForeverCount = spinForeverCount + 1;
}
