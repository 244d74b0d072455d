#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr int64_t kMultiplier = 16807;
constexpr int32_t kStallSeedReplacement = 4660;

int32_t state = kStallSeedReplacement;

// The product stays below 2^46, and 2^31 is 1 modulo 2^31 - 1: folding the high bits onto
// the low ones gives the remainder without a division (path searches draw a number per
// weighted tile).
int32_t Next()
{
    const int64_t product = state * kMultiplier;
    int64_t folded = (product & kModulus) + (product >> 31);
    if (folded >= kModulus) folded -= kModulus;
    state = static_cast<int32_t>(folded);
    return state;
}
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
    return static_cast<double>(Next() - 1) / static_cast<double>(kModulus - 1);
}

int32_t Rand(int32_t a, int32_t b)
{
    int64_t low = std::min(a, b);
    int64_t span = static_cast<int64_t>(std::max(a, b)) - low + 1;
    int64_t offset = static_cast<int64_t>(RndUnit() * static_cast<double>(span));
    return static_cast<int32_t>(low + std::min(offset, span - 1));
}

// Rounding may land exactly on the larger bound, which the range leaves out.
template <class V>
V BelowLarger(V value, V low, V high)
{
    return (value >= high && high > low) ? std::nextafter(high, low) : value;
}

double Rnd(double a, double b)
{
    double low = std::min(a, b);
    double high = std::max(a, b);
    return BelowLarger(low + RndUnit() * (high - low), low, high);
}

float RndFloat(float a, float b)
{
    float low = std::min(a, b);
    float high = std::max(a, b);
    return BelowLarger(static_cast<float>(Rnd(a, b)), low, high);
}
