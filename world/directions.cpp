/*
 * Holds the direction tables and turns angles into direction indices. The tables depend on one
 * numbering, so reordering one means changing the others and the index lists below.
 */
#include "world/directions.h"

#include "platform/random.h"

#include <cmath>

const std::array<std::string, 8> DirectionNames = {"n", "ne", "nw", "s", "se", "sw", "e", "w"};
const std::array<int, 8> DirectionAngles = {0, 45, 315, 180, 135, 225, 90, 270};
const std::array<int, 8> DirectionClockwise = {1, 6, 0, 5, 3, 7, 4, 2};
const std::array<int, 8> DirectionCompassOrder = {0, 1, 6, 4, 3, 5, 7, 2};

int RndDir4()
{
    static constexpr int STRAIGHT[4] = {0, 3, 6, 7};
    return STRAIGHT[Rand(0, 3)];
}

namespace {
// Later candidates win only when below the whole degrees of the best difference so far.
template <std::size_t N>
int NearestDirection(float angle, const int (&candidates)[N], int offset)
{
    int best = candidates[0];
    float bestDifference = std::fabs(angle - static_cast<float>(DirectionAngles[best] + offset));
    for (std::size_t i = 1; i < N; ++i) {
        float difference = std::fabs(angle - static_cast<float>(DirectionAngles[candidates[i]] + offset));
        // At 22.6 degrees n differs by 22.6 and ne by 22.4, which is not below 22, so n stays; at
        // 23 ne wins with 22.
        if (difference < std::trunc(bestDifference)) {
            best = candidates[i];
            bestDifference = difference;
        }
    }
    return best;
}
}  // namespace

int AngleToDir8(float angle)
{
    static constexpr int ALL[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    return NearestDirection(angle, ALL, 0);
}

int AngleToDir4(float angle)
{
    static constexpr int STRAIGHT[4] = {0, 3, 6, 7};
    // The offset compares n with 180, e with 270, s with 360 and w with 450; an angle of 280 gives
    // e.
    return NearestDirection(angle, STRAIGHT, 180);
}
