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

void RndFillWhole(int32_t a, int32_t b, int32_t* out, std::size_t count)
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
    // Division by 2^31 - 2 without a divide: scaled = q 2^31 + rest = q (2^31 - 2) + rest + 2 q,
    // and rest + 2 q stays below twice the divisor for bounds this small.
    auto whole = [&](int32_t x) {
        const int64_t scaled = span * (x - 1);
        int64_t quotient = scaled >> 31;
        int64_t remainder = (scaled & kModulus) + 2 * quotient;
        if (remainder >= kModulus - 1) {
            ++quotient;
            remainder -= kModulus - 1;
        }
        if (remainder == 0) [[unlikely]]
            return fromDouble(x);
        return static_cast<int32_t>(low + quotient);
    };
    if (!exactEnough) {
        for (std::size_t i = 0; i < count; ++i) out[i] = fromDouble(Next());
        return;
    }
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
        for (std::size_t lane = 0; lane < LANES; ++lane) out[i + lane] = whole(states[lane]);
        state = states[LANES - 1];
    }
    for (; i < count; ++i) out[i] = whole(Next());
}

float RndFloat(float a, float b)
{
    float low = std::min(a, b);
    float high = std::max(a, b);
    return BelowLarger(static_cast<float>(Rnd(a, b)), low, high);
}
