/*
 * Writes through the references inside TBounce, so the caller's height, speed, direction and count
 * change although the struct is passed by value.
 */
#include "world/effects/bounce.h"

bool StepBounce(TBounce bounce, float delta)
{
    if (bounce.Direction == 0) {
        bounce.Acceleration += bounce.Increment * delta;
        bounce.Height -= bounce.Acceleration * delta;
        if (bounce.Height > 0) return false;
        bounce.Height = 0;
        bounce.Direction = 1;
        // Counted before dividing: a Start of 3 gives 3, 1.5, then 1.
        bounce.Count += 1;
        bounce.Acceleration = bounce.Start / static_cast<float>(bounce.Count);
        return true;
    }
    bounce.Acceleration -= bounce.Increment * delta;
    bounce.Height += bounce.Acceleration * delta;
    if (bounce.Acceleration < bounce.Minimum) {
        bounce.Direction = 0;
        bounce.Acceleration = 0;
    }
    return false;
}
