/*
 * Converts floats to and from 16-bit halves by moving the sign, exponent and mantissa fields, and
 * reinterprets 32-bit floats bit for bit. Packing changes the exponent's bias from 127 to 15, and
 * unpacking reverses it.
 */
#include "engine/float_pack.h"

#include <bit>
#include <cmath>
#include <limits>

int32_t PackFloat16(float f)
{
    const auto bits = std::bit_cast<uint32_t>(f);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const uint32_t exponentField = (bits >> 23) & 0xff;
    uint32_t mantissa = bits & 0x7fffff;
    if ((bits & 0x7fffffff) == 0) return static_cast<int32_t>(sign);
    if (exponentField == 255) return mantissa != 0 ? 0xffff : static_cast<int32_t>(sign | 0x7c00);

    int exponent = static_cast<int>(exponentField) - 127;
    mantissa += 1u << 12;  // half of the last of the 10 kept bits
    // Rounding carried past the mantissa, so the value becomes the next power of two. For 65520
    // the exponent goes from 15 to 16 and the result is infinity, which is why the range check
    // comes after rounding.
    if (mantissa & 0x800000) {
        mantissa = 0;
        ++exponent;
    }
    if (exponent >= 16) return static_cast<int32_t>(sign | 0x7c00);
    if (exponent + 15 < 0) return static_cast<int32_t>(sign);
    return static_cast<int32_t>(sign | (static_cast<uint32_t>(exponent + 15) << 10) | (mantissa >> 13));
}

float UnpackFloat16(int32_t packed)
{
    const auto bits = static_cast<uint32_t>(packed) & 0xffff;
    const bool negative = (bits & 0x8000) != 0;
    const uint32_t exponentField = (bits >> 10) & 31;
    const uint32_t mantissa = bits & 0x3ff;
    float magnitude;
    if (exponentField == 31) {
        if (mantissa != 0) return std::numeric_limits<float>::quiet_NaN();
        magnitude = std::numeric_limits<float>::infinity();
    } else if (exponentField == 0) {
        // Field 0 has no implied leading 1: mantissa 1 gives 2^-24, and mantissa 0 gives zero.
        magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    } else {
        // For 0x3C00 the field 15 becomes 127, which is 1.0.
        magnitude = std::bit_cast<float>(((exponentField - 15 + 127) << 23) | (mantissa << 13));
    }
    return negative ? -magnitude : magnitude;
}

int32_t PackFloat32(float f) { return std::bit_cast<int32_t>(f); }
float UnpackFloat32(int32_t bits) { return std::bit_cast<float>(bits); }
