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

TEST(RandomTest, AddedWholePartsAreTheWholePartsOfSingleDrawsAndLeaveTheSameState)
{
    // Counts around the blocks the draws run in; seeds at both ends of the state's range and
    // just before states whose number is whole in exact arithmetic (for 80 to 150: state
    // 1 + 153391689 j gives 80 + 5 j), where Rnd's rounding decides; bounds in either order,
    // below zero, equal, and too wide for whole arithmetic. Each draw goes to a cell of its own,
    // so a sum is the draw's whole part kept in 16 bits.
    std::vector<int32_t> seeds = {1, 4660, 0x7FFFFFFE, 123456789};
    for (const int64_t j : {1, 7, 13}) seeds.push_back(StateBefore(1 + 153391689 * j));
    const std::size_t counts[] = {0, 1, 7, 8, 9, 17, 1000};
    const std::pair<int32_t, int32_t> bounds[] = {{80, 150}, {150, 80}, {-9, 9}, {3, 3}, {INT32_MIN, INT32_MAX}};
    for (const int32_t seed : seeds) {
        for (const std::size_t count : counts) {
            std::vector<int32_t> cells(count);
            for (std::size_t i = 0; i < count; ++i) cells[i] = static_cast<int32_t>(i);
            for (const auto& [a, b] : bounds) {
                SeedRnd(seed);
                std::vector<uint16_t> single(count);
                for (uint16_t& value : single) value = static_cast<uint16_t>(static_cast<int32_t>(std::floor(Rnd(a, b))));
                const int32_t after = RndSeed();
                SeedRnd(seed);
                std::vector<uint16_t> sums(count, 0);
                RndAddWhole(a, b, cells.data(), count, sums.data());
                EXPECT_EQ(sums, single) << seed << " " << count << " " << a << " " << b;
                EXPECT_EQ(RndSeed(), after) << seed << " " << count << " " << a << " " << b;
            }
        }
    }
    SeedRnd(StateBefore(1 + 153391689 * 7));
    const int32_t cell = 0;
    uint16_t whole = 0;
    RndAddWhole(80, 150, &cell, 1, &whole);
    EXPECT_EQ(whole, 115) << "the seed lands on a whole number";
}

TEST(RandomTest, AddedWholePartsLandOnTheirCellsAsSingleDrawsWould)
{
    // A number is drawn for every entry, also those without a cell (negative), and sums keep
    // 16 bits: one cell hit 700 times wraps, and a cell starts near the top.
    struct TCase {
        const char* Name;
        std::vector<int32_t> Cells;
    };
    std::vector<int32_t> walk;
    for (int i = 0; i < 17; ++i) walk.push_back(i % 5);
    const TCase cases[] = {
        {"none", {}},
        {"a partial block with cells left out", {-1, 0, -1, 3, 3, -1, 1}},
        {"blocks and a rest, cells repeating", walk},
        {"one cell past 16 bits", std::vector<int32_t>(700, 2)},
    };
    const int32_t seeds[] = {4660, StateBefore(1 + 153391689 * 7)};
    const std::pair<int32_t, int32_t> bounds[] = {{80, 150}, {9, -9}, {INT32_MIN, INT32_MAX}};
    for (const TCase& c : cases) {
        for (const int32_t seed : seeds) {
            for (const auto& [a, b] : bounds) {
                const std::vector<uint16_t> start = {0, 7, 65000, 0, 1};
                SeedRnd(seed);
                std::vector<uint16_t> expected = start;
                for (const int32_t cell : c.Cells) {
                    const int32_t whole = static_cast<int32_t>(std::floor(Rnd(a, b)));
                    if (cell >= 0) {
                        uint16_t& sum = expected[static_cast<std::size_t>(cell)];
                        sum = static_cast<uint16_t>(sum + whole);
                    }
                }
                const int32_t after = RndSeed();
                SeedRnd(seed);
                std::vector<uint16_t> sums = start;
                RndAddWhole(a, b, c.Cells.data(), c.Cells.size(), sums.data());
                EXPECT_EQ(sums, expected) << c.Name << " " << seed << " " << a << " " << b;
                EXPECT_EQ(RndSeed(), after) << c.Name << " " << seed << " " << a << " " << b;
            }
        }
    }
}

// A state whose number is whole in exact arithmetic, where Rnd's double rounds just below it:
// the whole part is Rnd's, one less than the exact one.
TEST(RandomTest, WholePartsFollowRndWhereItRoundsBelowAWholeNumber)
{
    struct TCase {
        int32_t Low, High;
        int64_t State;  // 1 + m (2^31 - 2) / gcd(span, 2^31 - 2), the exact number low + m span / gcd
        int32_t Whole;
    };
    const TCase cases[] = {
        {0, 22, 1 + int64_t{97612893} * 15, 14},
        {-300, -21, 1 + int64_t{7697074} * 156, -145},
    };
    for (const TCase& c : cases) {
        SeedRnd(StateBefore(c.State));
        ASSERT_EQ(static_cast<int32_t>(std::floor(Rnd(c.Low, c.High))), c.Whole) << c.Low << " " << c.High;
        SeedRnd(StateBefore(c.State));
        const int32_t cell = 0;
        uint16_t sum = 0;
        RndAddWhole(c.Low, c.High, &cell, 1, &sum);
        EXPECT_EQ(sum, static_cast<uint16_t>(c.Whole)) << c.Low << " " << c.High;
    }
}

}  // namespace
