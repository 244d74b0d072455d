/*
 * Stand-alone functions for curves, rectangle overlap and clipping, directions, and lines against
 * rectangles; results are returned or written through reference parameters. Curve4 reduces its
 * four points to three and hands them to Curve3, ContainRectangle asks RectsOverlap before it
 * trims anything, and RectLineIntersect runs the point version with outputs it throws away.
 */
#include "engine/geometry.h"

#include "engine/maths.h"

#include <cmath>
#include <numbers>

void Curve3(float x1, float y1, float x2, float y2, float x3, float y3, float t, float& x, float& y)
{
    // At t = 0.5 the points (0, 0), (10, 20), (20, 0) give the midpoints (5, 10) and (15, 10), and
    // from those the result (10, 10).
    const float mx = Interpolate(x1, x2, t), my = Interpolate(y1, y2, t);
    const float nx = Interpolate(x2, x3, t), ny = Interpolate(y2, y3, t);
    x = Interpolate(mx, nx, t);
    y = Interpolate(my, ny, t);
}

void Curve4(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float t,
            float& x, float& y)
{
    const float ax = Interpolate(x1, x2, t), ay = Interpolate(y1, y2, t);
    const float bx = Interpolate(x2, x3, t), by = Interpolate(y2, y3, t);
    const float cx = Interpolate(x3, x4, t), cy = Interpolate(y3, y4, t);
    Curve3(ax, ay, bx, by, cx, cy, t, x, y);
}

int32_t RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2)
{
    // Far edges are summed in 64 bits: positions and sizes from a map or a peer may be extreme.
    const auto farEdge = [](int32_t at, int32_t size) { return int64_t{at} + size; };
    return (x1 < farEdge(x2, w2) && x2 < farEdge(x1, w1) && y1 < farEdge(y2, h2) && y2 < farEdge(y1, h1)) ? 1 : 0;
}

void ContainRectangle(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t cx, int32_t cy, int32_t cw, int32_t ch)
{
    if (!RectsOverlap(x, y, w, h, cx, cy, cw, ch)) {
        w = 0;
        h = 0;
        return;
    }
    // The near side is trimmed first because the far-side tests below read the new x and w. With x
    // = -5, w = 20 and a container from 0 to 10, w becomes 15 at x = 0 and is then cut to 10.
    if (x < cx) {
        w += x - cx;
        x = cx;
    }
    if (y < cy) {
        h += y - cy;
        y = cy;
    }
    if (x + w > cx + cw) w = cx + cw - x;
    if (y + h > cy + ch) h = cy + ch - y;
}

void VectorToPoint(float x1, float y1, float x2, float y2, float& x, float& y)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Coincident points give no direction; dividing by zero would make the mover's position NaN.
    if (length == 0) {
        x = y = 0;
        return;
    }
    x = dx / length;
    y = dy / length;
}

float AngleBetweenPoints(float x1, float y1, float x2, float y2)
{
    // atan2 gives 0 for right and -90 for up, as y grows downwards. Adding 450 turns this by a
    // quarter and keeps it positive for fmod: right goes 450 to 90, up goes 360 to 0.
    const double degrees = std::atan2(double{y2} - y1, double{x2} - x1) * 180.0 / std::numbers::pi;
    const double angle = std::fmod(degrees + 450.0, 360.0);
    // A tiny negative atan2 can round up to exactly 360 once narrowed.
    const auto result = static_cast<float>(angle);
    return result >= 360.0f ? 0.0f : result;
}

int32_t RectLineIntersectWithPoint(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh,
                                   float& x, float& y)
{
    const float right = rx + rw, bottom = ry + rh;
    const auto crossesVertical = [&](float edgeX) {
        y = y1 + (y2 - y1) * (edgeX - x1) / (x2 - x1);
        if (ry <= y && y <= bottom) {
            x = edgeX;
            return true;
        }
        return false;
    };
    // A start strictly outside and an end at or past the edge mean x1 and x2 differ, so
    // crossesVertical never divides by zero. A miss here still falls through to the horizontal
    // edges.
    if (x1 < rx && rx <= x2) {
        if (crossesVertical(rx)) return 1;
    } else if (right < x1 && x2 <= right) {
        if (crossesVertical(right)) return 1;
    }
    const auto crossesHorizontal = [&](float edgeY) {
        x = x1 + (x2 - x1) * (edgeY - y1) / (y2 - y1);
        if (rx <= x && x <= right) {
            y = edgeY;
            return 1;
        }
        return 0;
    };
    if (y1 < ry && ry <= y2) return crossesHorizontal(ry);
    if (bottom < y1 && y2 <= bottom) return crossesHorizontal(bottom);
    return 0;
}

int32_t RectLineIntersect(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh)
{
    float x = 0, y = 0;
    return RectLineIntersectWithPoint(x1, y1, x2, y2, rx, ry, rw, rh, x, y);
}
