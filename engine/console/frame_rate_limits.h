#pragma once
// The update and frame rates the main loop accepts. A rate of 0 or less would divide by zero
// in the loop's timing, so the console and the configuration refuse rates outside this range.
#include <cstdint>

constexpr int32_t MIN_FRAME_RATE = 1;
constexpr int32_t MAX_FRAME_RATE = 1000;

constexpr bool IsValidFrameRate(int32_t rate)
{
    return rate >= MIN_FRAME_RATE && rate <= MAX_FRAME_RATE;
}
