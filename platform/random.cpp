#include "platform/random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr int64_t kMultiplier = 16807;
constexpr int32_t kStallSeedReplacement = 4660;

int32_t state = kStallSeedReplacement;

// a * b modulo 2^31 - 1 for a and b below it, without a division (path searches draw a number
// per weighted tile): 2^31 is 1 modulo 2^31 - 1, so the high bits fold onto the low ones. The
// product stays below (2^31 - 2)^2, so one fold leaves less than twice the modulus.
constexpr int64_t MultiplyModulo(int64_t a, int64_t b)
{
    const int64_t product = a * b;
    const int64_t folded = (product & kModulus) + (product >> 31);
    return folded >= kModulus ? folded - kModulus : folded;
}

int32_t Next()
{
    state = static_cast<int32_t>(MultiplyModulo(state, kMultiplier));
    return state;
}

double Unit(int32_t value) { return static_cast<double>(value - 1) / static_cast<double>(kModulus - 1); }

// Rounding may land exactly on the larger bound, which the range leaves out.
template <class V>
V BelowLarger(V value, V low, V high)
{
    return (value >= high && high > low) ? std::nextafter(high, low) : value;
}

double Between(double unit, double low, double high) { return BelowLarger(low + unit * (high - low), low, high); }
}  // namespace

void SeedRnd(int32_t seed)
{
    int32_t low = static_cast<int32_t>(static_cast<uint32_t>(seed) & 0x7FFFFFFFu);
    state = (low == 0 || low == kModulus) ? kStallSeedReplacement : low;
}

int32_t RndSeed() { return state; }

double RndUnit()
{
    // The state runs over 1 .. 2^31 - 2, so this never reaches 1.
    return Unit(Next());
}

int32_t Rand(int32_t a, int32_t b)
{
    int64_t low = std::min(a, b);
    int64_t span = static_cast<int64_t>(std::max(a, b)) - low + 1;
    int64_t offset = static_cast<int64_t>(RndUnit() * static_cast<double>(span));
    return static_cast<int32_t>(low + std::min(offset, span - 1));
}

double Rnd(double a, double b) { return Between(RndUnit(), std::min(a, b), std::max(a, b)); }

namespace {
// Visits, in order, the index and whole part (rounded down) of each of the next count numbers
// Rnd(a, b) would give, for whole bounds, and leaves the generator as count calls leave it.
template <class Visit>
[[gnu::always_inline]] inline void ForEachWhole(int32_t a, int32_t b, std::size_t count, Visit visit)
{
    const int64_t low = std::min(a, b), span = static_cast<int64_t>(std::max(a, b)) - low;
    // The exact number is low + span (x - 1) / (2^31 - 2) for the state x; when that has a
    // fraction, the fraction is at least 1 / (2^31 - 2), far above what Rnd's rounding can move
    // for bounds this small, so the whole parts agree. A number without a fraction, or wide
    // bounds, takes Rnd's own double.
    const bool exactEnough = std::max(std::abs(low), std::abs(low + span)) < (int64_t{1} << 20);
    auto fromDouble = [&](int32_t x) {
        return static_cast<int32_t>(
            std::floor(Between(Unit(x), static_cast<double>(low), static_cast<double>(low + span))));
    };
    if (!exactEnough) {
        for (std::size_t i = 0; i < count; ++i) visit(i, fromDouble(Next()));
        return;
    }
    // Division by 2^31 - 2 as one multiplication with 64 fraction bits: 2^64 is
    // kWholeStep (2^31 - 2) + 16, so scale = span kWholeStep + 1 exceeds span 2^64 / (2^31 - 2) by
    // 1 - 16 span / (2^31 - 2), which lies in (0, 1] for these spans. For v = x - 1, below 2^31,
    // the product v scale then exceeds v span 2^64 / (2^31 - 2) by less than 2^31: its high word
    // is the exact quotient, and its low word is below 2^32 just when the division leaves no
    // remainder (any remainder puts it at 2^64 / (2^31 - 2), above 2^33, or more).
    constexpr unsigned __int128 kTwoTo64 = static_cast<unsigned __int128>(1) << 64;
    constexpr uint64_t kWholeStep = static_cast<uint64_t>(kTwoTo64 / (kModulus - 1));
    static_assert(kTwoTo64 - static_cast<unsigned __int128>(kWholeStep) * (kModulus - 1) == 16);
    const uint64_t scale = static_cast<uint64_t>(span) * kWholeStep + 1;
    auto whole = [&](int32_t x) {
        const unsigned __int128 scaled = static_cast<unsigned __int128>(static_cast<uint32_t>(x) - 1u) * scale;
        if (static_cast<uint64_t>(scaled) < (uint64_t{1} << 32)) [[unlikely]]
            return fromDouble(x);
        return static_cast<int32_t>(low + static_cast<int64_t>(scaled >> 64));
    };
    // Each state of a block of LANES comes from the block's start by its own power of the
    // multiplier, so a block waits on the one before only.
    constexpr std::size_t LANES = 8;
    static constexpr std::array<int64_t, LANES> powers = [] {
        std::array<int64_t, LANES> p{};
        int64_t power = 1;
        for (auto& entry : p) entry = power = MultiplyModulo(power, kMultiplier);
        return p;
    }();
    std::size_t i = 0;
    for (; i + LANES <= count; i += LANES) {
        int32_t states[LANES];
        for (std::size_t lane = 0; lane < LANES; ++lane)
            states[lane] = static_cast<int32_t>(MultiplyModulo(state, powers[lane]));
        for (std::size_t lane = 0; lane < LANES; ++lane) visit(i + lane, whole(states[lane]));
        state = states[LANES - 1];
    }
    // The last, partial block the same way: its states need not wait on each other either.
    if (const std::size_t rest = count - i; rest > 0) {
        const int64_t start = state;
        for (std::size_t lane = 0; lane < rest; ++lane)
            visit(i + lane, whole(static_cast<int32_t>(MultiplyModulo(start, powers[lane]))));
        state = static_cast<int32_t>(MultiplyModulo(start, powers[rest - 1]));
    }
}
}  // namespace

void RndAddWhole(int32_t a, int32_t b, const int32_t* cells, std::size_t count, uint16_t* sums)
{
    ForEachWhole(a, b, count, [cells, sums](std::size_t i, int32_t whole) {
        if (cells[i] >= 0) sums[cells[i]] = static_cast<uint16_t>(sums[cells[i]] + whole);
    });
}

float RndFloat(float a, float b)
{
    float low = std::min(a, b);
    float high = std::max(a, b);
    return BelowLarger(static_cast<float>(Rnd(a, b)), low, high);
}
