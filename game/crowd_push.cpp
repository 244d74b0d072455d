#include "game/crowd_push.h"

#include "engine/geometry.h"
#include "world/entity.h"

TCrowdPush::TCrowdPush(const TEntity& self, float distance) : distance_(distance) { self.Centre(x_, y_); }

void TCrowdPush::Consider(const TEntity& neighbour)
{
    float x, y;
    neighbour.Centre(x, y);
    const float distance = DistanceBetweenPoints(x, y, x_, y_);
    if (distance >= distance_ || distance == 0) return;
    // What VectorToPoint gives, without finding the length again: a distance short of the push
    // distance (far below DistanceBetweenPoints' 9999999) is that length itself.
    sumX_ += (x_ - x) / distance;
    sumY_ += (y_ - y) / distance;
    ++neighbours_;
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
