#pragma once
// Points, boxes and the 2D tests of the world. Angles are in degrees with the screen's y axis
// pointing down: 0 is up the screen, 90 right, 180 down, 270 left.
#include "platform/object.h"

#include <cmath>
#include <cstdint>

class TPoint : public TObject {
public:
    float X = 0, Y = 0, Z = 0;
};

class TBox : public TObject {
public:
    float X = 0, Y = 0, Width = 0, Height = 0;
};

// Points at t on the quadratic and cubic Bezier curves through repeated interpolation.
void Curve3(float x1, float y1, float x2, float y2, float x3, float y3, float t, float& x, float& y);
void Curve4(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float t,
            float& x, float& y);

// 1 when the rectangles share area; rectangles that only touch do not overlap.
int32_t RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2);
// Clips the first rectangle to the container; no overlap leaves w and h at 0.
void ContainRectangle(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t cx, int32_t cy, int32_t cw, int32_t ch);

// The Euclidean distance; 9999999 when it is not a finite number. Inline: crowds ask it for
// every pair of neighbours.
inline float DistanceBetweenPoints(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float distance = std::sqrt(dx * dx + dy * dy);
    return std::isfinite(distance) ? distance : 9999999.0f;
}
// The unit vector from the first point towards the second; (0, 0) when the points coincide.
void VectorToPoint(float x1, float y1, float x2, float y2, float& x, float& y);
// The direction from the first point to the second, in [0, 360).
float AngleBetweenPoints(float x1, float y1, float x2, float y2);

// 1 when the segment from (x1, y1) to (x2, y2) enters the rectangle through one of its
// edges (tried left, right, top, bottom), with the entry point in x, y. A segment that
// starts inside is not reported; x or y may be written even when the result is 0.
int32_t RectLineIntersectWithPoint(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh,
                                   float& x, float& y);
int32_t RectLineIntersect(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh);
