#include "game/crowd_push.h"

#include "engine/geometry.h"
#include "world/entity.h"

#include <bit>
#include <cstdint>

namespace {

// The value, or -0 (which leaves any sum as it was) when it is not taken: by its bits rather
// than a branch, as whether a neighbour counts is a toss-up in a dense crowd.
float OrMinusZero(float value, bool taken)
{
    const uint32_t keep = 0u - static_cast<uint32_t>(taken);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(value) & keep) | (~keep & 0x80000000u));
}

}  // namespace

TCrowdPush::TCrowdPush(const TEntity& self, float distance) : distance_(distance) { self.Centre(x_, y_); }

void TCrowdPush::Consider(const TEntity& neighbour)
{
    float x, y;
    neighbour.Centre(x, y);
    const float distance = DistanceBetweenPoints(x, y, x_, y_);
    // Both tests with `&`, so that neither is a branch.
    const bool counts = !(distance >= distance_) & (distance != 0);
    // What VectorToPoint gives, without finding the length again: a distance short of the push
    // distance (far below DistanceBetweenPoints' 9999999) is that length itself. A neighbour that
    // does not count may divide by 0; its step is dropped.
    sumX_ += OrMinusZero((x_ - x) / distance, counts);
    sumY_ += OrMinusZero((y_ - y) / distance, counts);
    neighbours_ += counts ? 1 : 0;
}

void TCrowdPush::Apply(TEntity& self) const
{
    if (neighbours_ == 0) return;
    const float toX = self.X + sumX_ / static_cast<float>(neighbours_);
    const float toY = self.Y + sumY_ / static_cast<float>(neighbours_);
    if (self.CanMoveTo(toX, toY) == 1) {
        self.X = toX;
        self.Y = toY;
    }
}
