#pragma once
// The program's one millisecond clock. 64-bit, so comparisons never wrap; tests replace
// its source to step time by hand.
#include <cstdint>
#include <functional>

// Milliseconds since the program's clock started (monotonic).
int64_t MilliSecs();
// The same clock with the fraction of the millisecond, for timing work that takes less than
// one; a replaced source gives its whole milliseconds.
double PreciseMilliSecs();
// Replaces the clock's source; an empty function restores the system clock.
void SetClockSource(std::function<int64_t()> source);
// Sleeps the calling thread (no effect on a replaced clock).
void Delay(int milliseconds);
