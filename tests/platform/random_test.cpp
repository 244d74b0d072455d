#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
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

// The state before x: x times the inverse of the multiplier, modulo 2^31 - 1.
int32_t StateBefore(int64_t x)
{
    constexpr int64_t modulus = 2147483647;
    int64_t inverse = 1, base = 16807;
    for (int64_t exponent = modulus - 2; exponent > 0; exponent >>= 1, base = base * base % modulus)
        if (exponent & 1) inverse = inverse * base % modulus;
    return static_cast<int32_t>(x * inverse % modulus);
}

TEST(RandomTest, WholeFillsGiveTheWholePartsOfSingleDrawsAndLeaveTheSameState)
{
    // Counts around the blocks the fill works in; seeds at both ends of the state's range and
    // just before states whose number is whole in exact arithmetic (for 80 to 150: state
    // 1 + 153391689 j gives 80 + 5 j), where Rnd's rounding decides; bounds in either order,
    // below zero, equal, and too wide for whole arithmetic.
    std::vector<int32_t> seeds = {1, 4660, 0x7FFFFFFE, 123456789};
    for (const int64_t j : {1, 7, 13}) seeds.push_back(StateBefore(1 + 153391689 * j));
    const std::size_t counts[] = {0, 1, 7, 8, 9, 17, 1000};
    const std::pair<int32_t, int32_t> bounds[] = {{80, 150}, {150, 80}, {-9, 9}, {3, 3}, {INT32_MIN, INT32_MAX}};
    for (const int32_t seed : seeds) {
        for (const std::size_t count : counts) {
            for (const auto& [a, b] : bounds) {
                SeedRnd(seed);
                std::vector<int32_t> single(count);
                for (int32_t& value : single) value = static_cast<int32_t>(std::floor(Rnd(a, b)));
                const int32_t after = RndSeed();
                SeedRnd(seed);
                std::vector<int32_t> filled(count, -7);
                RndFillWhole(a, b, filled.data(), filled.size());
                EXPECT_EQ(filled, single) << seed << " " << count << " " << a << " " << b;
                EXPECT_EQ(RndSeed(), after) << seed << " " << count << " " << a << " " << b;
            }
        }
    }
    SeedRnd(StateBefore(1 + 153391689 * 7));
    int32_t whole = 0;
    RndFillWhole(80, 150, &whole, 1);
    EXPECT_EQ(whole, 115) << "the seed lands on a whole number";
}

}  // namespace
