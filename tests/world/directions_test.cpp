#include "platform/random.h"
#include "world/directions.h"

#include <gtest/gtest.h>

#include <set>

TEST(DirectionsTest, TablesFollowTheIndexOrder)
{
    const std::array<std::string, 8> names = {"n", "ne", "nw", "s", "se", "sw", "e", "w"};
    EXPECT_EQ(DirectionNames, names);
    const std::array<int, 8> angles = {0, 45, 315, 180, 135, 225, 90, 270};
    EXPECT_EQ(DirectionAngles, angles);
    // Walking the compass order clockwise visits every direction once, back to north.
    int direction = 0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(direction, DirectionCompassOrder[i]);
        direction = DirectionClockwise[direction];
    }
    EXPECT_EQ(direction, 0);
}

TEST(DirectionsTest, AnglesMapToTheNearestDirection)
{
    struct Case {
        float angle;
        int dir8;
        int dir4;
    };
    const Case cases[] = {
        // Plain difference: nw's 315 beats n's 0; for firing angles 350 is nearest s's 180 + 180.
        {350, 2, 3}, {20, 0, 0},  {0, 0, 0},   {45, 1, 0},   {180, 3, 0}, {90, 6, 0},
        {270, 7, 6}, {315, 2, 3}, {200, 3, 0}, {400, 2, 3},  {-30, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleToDir8(c.angle), c.dir8) << c.angle;
        EXPECT_EQ(AngleToDir4(c.angle), c.dir4) << c.angle;
    }
}

TEST(DirectionsTest, TiesOnlyYieldToADifferenceBelowTheWholeDegrees)
{
    // 22.5 is as far from n as from ne: the earlier index keeps it.
    EXPECT_EQ(AngleToDir8(22.5f), 0);
    // 22.7 is 22.3 from ne, not below n's whole 22: n still keeps it.
    EXPECT_EQ(AngleToDir8(22.7f), 0);
    EXPECT_EQ(AngleToDir8(23.5f), 1);
}

TEST(DirectionsTest, RandomStraightDirectionsAreOnlyTheFourStraightOnes)
{
    SeedRnd(1234);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(RndDir4());
    EXPECT_EQ(seen, (std::set<int>{0, 3, 6, 7}));
}
