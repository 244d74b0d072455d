#pragma once
// The hop of things that bounce on the spot (gibs, coins): the height rises while the vertical
// speed falls by the increment each update unit, turns when the speed drops below the minimum,
// and on landing starts the next hop at the first hop's speed divided by the landings so far.
#include <cstdint>

struct TBounce {
    float& Height;
    float& Acceleration;
    float Start;            // the first hop's speed
    int32_t& Direction;     // 1 rising, 0 falling
    int32_t& Count;         // landings so far
    float Increment = 0.08f;
    float Minimum = 0.08f;  // a rising thing turns below this speed
};

// One update of delta units; true when it landed (the next hop's speed is then Acceleration).
bool StepBounce(TBounce bounce, float delta);
