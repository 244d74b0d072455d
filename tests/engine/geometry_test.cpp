/*
 * Checks the engine's plane geometry, its float truncation and its packing of floats into 16 and
 * 32 bits against values worked out by hand. The table-driven tests stream their inputs or a case
 * name into the failure message, so a new case is one more row. Screen y grows downwards, which
 * decides the expected angles and which rectangle edge is the top. The tests share two constants
 * and no mutable state, so their order does not matter.
 */
#include "engine/float_pack.h"
#include "engine/geometry.h"
#include "engine/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GeometryTest, AnglesPointUpTheScreenFromZero)
{
    // Zero is straight up and angles grow clockwise: (10, 0) lies to the right and gives 90, (-10,
    // -10) lies up and left and gives 315, not -45.
    const struct {
        float x2, y2, angle;
    } cases[] = {{10, 0, 90}, {0, -10, 0}, {-10, 0, 270}, {0, 10, 180}, {10, -10, 45}, {-10, -10, 315}};
    for (const auto& c : cases) EXPECT_NEAR(AngleBetweenPoints(0, 0, c.x2, c.y2), c.angle, 1e-4) << c.x2 << "," << c.y2;
    // A hair left of straight up is about -6e-9 degrees. Adding 360 to that in float rounds to
    // exactly 360, yet the result must stay below 360.
    const float nearlyUp = AngleBetweenPoints(0, 0, -1e-7f, -1000);
    EXPECT_GE(nearlyUp, 0.0f);
    EXPECT_LT(nearlyUp, 360.0f);
}

TEST(GeometryTest, InterpolateAngleTakesTheShorterWay)
{
    // From 350 to 10 the short way is +20, so halfway is 360, which must come back as 0. From -90
    // to 180 it is -90, giving -135, which is not moved into 0 to 360.
    const struct {
        float a, b, t, result;
    } cases[] = {{350, 10, 0.5f, 0}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 90, 0, 0}, {0, 90, 1, 90}, {-90, 180, 0.5f, -135}};
    for (const auto& c : cases) EXPECT_NEAR(InterpolateAngle(c.a, c.b, c.t), c.result, 1e-3) << c.a << " to " << c.b;
    EXPECT_NEAR(Interpolate(2, 6, 0.25f), 3, 1e-6);
}

TEST(GeometryTest, DistancesAndDirections)
{
    EXPECT_FLOAT_EQ(DistanceBetweenPoints(0, 0, 3, 4), 5);
    EXPECT_FLOAT_EQ(DistanceBetweenPoints(0, 0, kInf, 0), 9999999.0f);
    EXPECT_FLOAT_EQ(DistanceBetweenPoints(kNaN, 0, 0, 0), 9999999.0f);
    const struct {
        float x1, y1, x2, y2, x, y;
    } vectors[] = {{1, 1, 4, 5, 0.6f, 0.8f},
                   // A coin that reached its player's centre: no direction, not NaN.
                   {7, 3, 7, 3, 0, 0},
                   {0, 0, 0, 0, 0, 0}};
    for (const auto& c : vectors) {
        // Starting from NaN makes an output that was never written fail, even where 0 is expected.
        float x = kNaN, y = kNaN;
        VectorToPoint(c.x1, c.y1, c.x2, c.y2, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_FLOAT_EQ(y, c.y) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(GeometryTest, BezierCurvesByRepeatedInterpolation)
{
    float x = 0, y = 0;
    Curve3(0, 0, 10, 10, 20, 0, 0.5f, x, y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 5);
    Curve4(0, 0, 0, 10, 10, 10, 10, 0, 0.5f, x, y);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 7.5f);
    Curve4(1, 2, 0, 10, 10, 10, 7, 8, 1, x, y);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_FLOAT_EQ(y, 8);
}

TEST(GeometryTest, RectanglesOverlapOnlyWhenTheyShareArea)
{
    EXPECT_EQ(RectsOverlap(0, 0, 10, 10, 10, 0, 10, 10), 0);  // touching edges
    EXPECT_EQ(RectsOverlap(0, 0, 10, 10, 0, 10, 10, 10), 0);
    EXPECT_EQ(RectsOverlap(0, 0, 10, 10, 9, 9, 10, 10), 1);
    EXPECT_EQ(RectsOverlap(0, 0, 10, 10, 2, 2, 3, 3), 1);  // contained
    // Far edges beyond the 32-bit range (a map's or a peer's extreme values) still compare.
    EXPECT_EQ(RectsOverlap(INT32_MAX - 5, 0, 100, 10, INT32_MAX - 2, 0, 100, 10), 1);
    EXPECT_EQ(RectsOverlap(0, 0, INT32_MAX, 10, INT32_MAX - 1, 0, INT32_MAX, 10), 1);
    EXPECT_EQ(RectsOverlap(INT32_MIN, 0, 10, 10, INT32_MAX - 5, 0, INT32_MAX, 10), 0);
}

TEST(GeometryTest, TruncationToIntSaturates)
{
    EXPECT_EQ(TruncateToInt(-7.9f), -7);
    // Converting a float outside the int range is undefined in C++, so these values cannot simply
    // be cast.
    EXPECT_EQ(TruncateToInt(1e27f), INT32_MAX);
    EXPECT_EQ(TruncateToInt(-1e27f), INT32_MIN);
    EXPECT_EQ(TruncateToInt(std::nanf("")), 0);
}

TEST(GeometryTest, ContainRectangleClipsToTheContainer)
{
    const struct {
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {-5, -5, 20, 20, 0, 0, 10, 10},  // larger on every side
        {2, 3, 4, 5, 2, 3, 4, 5},        // already inside
        {8, -2, 5, 5, 8, 0, 2, 3},       // out at the right and the top
        {20, 20, 5, 5, 20, 20, 0, 0},    // no overlap
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        // The rectangle is changed in place, hence the copies. In the third row the right edge 13
        // is cut to 10, leaving width 2, and the top -2 rises to 0, leaving height 3.
        ContainRectangle(x, y, w, h, 0, 0, 10, 10);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.ex, c.ey, c.ew, c.eh})) << c.x << "," << c.y;
    }
}

TEST(GeometryTest, SegmentsEnterTheRectangleThroughAnEdge)
{
    // Only entering counts: a start inside gives 0 although the segment leaves through the right
    // edge. From (-2,-10) to (8,10), x = 0 is reached at y = -6, outside the left edge, and y = 0
    // at x = 3.
    const struct {
        const char* name;
        float x1, y1, x2, y2;
        int hit;
        float x, y;
    } cases[] = {
        {"from the left", -10, 5, 5, 5, 1, 0, 5},
        {"from the right", 20, 5, 5, 5, 1, 10, 5},
        {"from above", 5, -10, 5, 5, 1, 5, 0},
        {"from below", 5, 20, 5, 5, 1, 5, 10},
        {"misses the left edge, enters the top", -2, -10, 8, 10, 1, 3, 0},
        {"starts inside", 5, 5, 20, 5, 0, 0, 0},
        {"passes beside", -10, 20, 20, 20, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float x = -1, y = -1;
        EXPECT_EQ(RectLineIntersectWithPoint(c.x1, c.y1, c.x2, c.y2, 0, 0, 10, 10, x, y), c.hit);
        EXPECT_EQ(RectLineIntersect(c.x1, c.y1, c.x2, c.y2, 0, 0, 10, 10), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(x, c.x);
            EXPECT_FLOAT_EQ(y, c.y);
        }
    }
}

TEST(GeometryTest, StdDivOfPingTimes)
{
    // The sum 9 has root 3, and (3 - 1.5) / 2 - 1 is -0.25. In the next case the running sum is
    // cut to 1, then 2.9 to 2.
    EXPECT_FLOAT_EQ(StdDiv({4.0f, 5.0f}), -0.25f);
    EXPECT_FLOAT_EQ(StdDiv({1.9f, 1.9f}), (std::sqrt(2.0f) - std::sqrt(2.0f) / 2) / 2 - 1);  // truncated each step
    EXPECT_FLOAT_EQ(StdDiv({}), 0.0f);
}

TEST(FloatPackTest, PacksHalfPrecision)
{
    const struct {
        float value;
        int32_t bits;
    } cases[] = {
        {1.0f, 0x3C00}, {-2.0f, 0xC000}, {0.0f, 0x0000}, {-0.0f, 0x8000}, {0.1f, 0x2E66},
        {65504.0f, 0x7BFF}, {65520.0f, 0x7C00},  // rounds up past the largest half
        {65536.0f, 0x7C00}, {kInf, 0x7C00}, {-kInf, 0xFC00}, {kNaN, 0xFFFF},
        {std::ldexp(1.0f, -14), 0x0400}, {std::ldexp(1.0f, -16), 0x0000}, {-std::ldexp(1.0f, -16), 0x8000},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},  // a tie goes away from zero
    };
    for (const auto& c : cases) EXPECT_EQ(PackFloat16(c.value), c.bits) << c.value;
}

TEST(FloatPackTest, UnpacksHalfPrecisionExactly)
{
    EXPECT_EQ(UnpackFloat16(0x3C00), 1.0f);
    EXPECT_EQ(UnpackFloat16(0x13C00), 1.0f);  // only the low 16 bits count
    EXPECT_EQ(UnpackFloat16(1), std::ldexp(1.0f, -24));
    EXPECT_EQ(UnpackFloat16(0x03FF), std::ldexp(1023.0f, -24));
    EXPECT_EQ(UnpackFloat16(0x7BFF), 65504.0f);
    EXPECT_TRUE(std::signbit(UnpackFloat16(0x8000)));
    EXPECT_EQ(UnpackFloat16(0x7C00), kInf);
    EXPECT_EQ(UnpackFloat16(0xFC00), -kInf);
    EXPECT_TRUE(std::isnan(UnpackFloat16(0x7E00)));
    // The exact round trip holds for normal halves. Subnormals are left out because packing
    // flushes them to a signed zero, as 2^-16 shows above, although unpacking reads them.
    for (int32_t bits = 0x0400; bits < 0x7C00; ++bits) {
        ASSERT_EQ(PackFloat16(UnpackFloat16(bits)), bits);
        ASSERT_EQ(PackFloat16(UnpackFloat16(bits | 0x8000)), bits | 0x8000);
    }
}

TEST(FloatPackTest, PackFloat32KeepsTheBits)
{
    EXPECT_EQ(PackFloat32(1.0f), 0x3F800000);
    EXPECT_EQ(UnpackFloat32(PackFloat32(-123.456f)), -123.456f);
    EXPECT_TRUE(std::isnan(UnpackFloat32(PackFloat32(kNaN))));
}

}  // namespace
