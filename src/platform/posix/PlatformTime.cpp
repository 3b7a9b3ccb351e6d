/*
 * Provides the program's clocks and sleeps through a replaceable time source that defaults to
 * CLOCK_MONOTONIC. UpTime, Microseconds, TickCount, Delay and SleepNanoseconds read the current
 * source, so SetTimeSource can swap it, while SystemMonotonicMs reads the real clock. GetDateTime
 * gives local wall-clock seconds counted from 1904.
 */
#include "platform/PlatformTime.h"

#include <ctime>

namespace {

UInt64 MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return UInt64(ts.tv_sec) * 1000000000u + UInt64(ts.tv_nsec);
}

UInt64 MonotonicMicroseconds() { return MonotonicNanoseconds() / 1000u; }

void MonotonicSleep(UInt64 nanos) {
  timespec ts{time_t(nanos / 1000000000u), long(nanos % 1000000000u)};
  // When interrupted, nanosleep writes the time still left into ts, so each retry sleeps only the
  // remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

const TimeSource monotonicSource = {MonotonicNanoseconds, MonotonicMicroseconds, MonotonicSleep};
const TimeSource* source = &monotonicSource;

// Seconds from 1 January 1904 to 1 January 1970.
constexpr SInt64 kEpochDifference = 2082844800;

}  // namespace

const TimeSource* SetTimeSource(const TimeSource* next) {
  const TimeSource* previous = source;
  // A null source restores the monotonic default; the old source is returned so a caller can put
  // it back.
  source = next ? next : &monotonicSource;
  return previous;
}

SInt64 SystemMonotonicMs() { return SInt64(MonotonicNanoseconds() / 1000000u); }

UnsignedWide UpTime() { return ToUnsignedWide(source->nanoseconds()); }

void Microseconds(UnsignedWide* out) { *out = ToUnsignedWide(source->microseconds()); }

UInt64 MicrosecondsNow() { return source->microseconds(); }

void SleepNanoseconds(UInt64 nanos) { source->sleep(nanos); }

// Ticks are sixtieths of a second: 1.5e9 ns gives 90.
UInt32 TickCount() { return UInt32(source->nanoseconds() * 60u / 1000000000u); }

void Delay(UInt32 ticks) {
  UInt32 target = TickCount() + ticks;
  // The signed difference keeps the wait correct when the 32-bit tick count wraps past the target.
  while (SInt32(target - TickCount()) > 0) {
    // Sleep to the start of the next tick rather than spinning; in units of
    // a sixtieth of a nanosecond, a tick is 10^9.
    UInt64 now = source->nanoseconds() * 60u;
    UInt64 nextTick = (now / 1000000000u + 1u) * 1000000000u;
    // Rounding up makes sure the sleep reaches the next tick boundary instead of stopping just
    // short of it.
    source->sleep((nextTick - now + 59u) / 60u);
  }
}

void GetDateTime(UInt32* seconds) {
  time_t now = time(nullptr);
  tm local;
  // tm_gmtoff shifts the UTC seconds to local time.
  localtime_r(&now, &local);
  *seconds = UInt32(SInt64(now) + local.tm_gmtoff + kEpochDifference);
}
