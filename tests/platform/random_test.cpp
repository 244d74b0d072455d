#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(RandomTest, ASeedReplaysTheSameNumbers)
{
    SeedRnd(12345);
    EXPECT_EQ(RndSeed(), 12345);
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(Rnd(0, 100));
    int32_t state = RndSeed();
    SeedRnd(12345);
    for (double value : first) EXPECT_EQ(Rnd(0, 100), value);
    EXPECT_EQ(RndSeed(), state);

    SeedRnd(1);
    RndUnit();
    EXPECT_EQ(RndSeed(), 16807) << "the minimal-standard multiplier";
}

TEST(RandomTest, TheSequenceIsTheMinimalStandardOne)
{
    // The generator's published check: from seed 1, the 10,000th state.
    SeedRnd(1);
    for (int i = 0; i < 10000; ++i) RndUnit();
    EXPECT_EQ(RndSeed(), 1043618065);
    // The largest state is -1 modulo 2^31 - 1, so the next one is the modulus less the multiplier.
    SeedRnd(0x7FFFFFFE);
    RndUnit();
    EXPECT_EQ(RndSeed(), 2147483647 - 16807);
}

TEST(RandomTest, SeedsThatWouldStallTheGeneratorBecome4660)
{
    for (int32_t seed : {0, -1, 2147483647, INT32_MIN}) {
        SeedRnd(seed);
        EXPECT_EQ(RndSeed(), 4660) << seed;
    }
    SeedRnd(-2);
    EXPECT_EQ(RndSeed(), 0x7FFFFFFE) << "the low 31 bits";
    RndUnit();
    EXPECT_NE(RndSeed(), 0x7FFFFFFE);
}

TEST(RandomTest, BoundsWorkInEitherOrder)
{
    SeedRnd(99);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int32_t value = Rand(5, 1);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 5);
        seen.insert(value);
        double real = Rnd(2.0, 1.0);
        ASSERT_GE(real, 1.0);
        ASSERT_LT(real, 2.0);
        float single = RndFloat(-1.0f, -1.5f);
        ASSERT_GE(single, -1.5f);
        ASSERT_LT(single, -1.0f);
    }
    EXPECT_EQ(seen.size(), 5u) << "both bounds are reached";
    EXPECT_EQ(Rand(7, 7), 7);
    int32_t wide = Rand(INT32_MAX, INT32_MIN);
    (void)wide;  // the full range must not overflow (UBSan watches)
    EXPECT_EQ(Rnd(3.0, 3.0), 3.0);
}

}  // namespace
