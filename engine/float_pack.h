#pragma once
// Floats packed into IEEE 754 half precision (16 bits) or their raw 32 bits, for the wire.
#include <cstdint>

// Rounds the mantissa to 10 bits, ties away from zero. Too large gives Inf, NaN gives
// 0xFFFF, and a magnitude too small for a normal half gives a signed zero.
int32_t PackFloat16(float f);
// Decodes the low 16 bits exactly, subnormal halves included.
float UnpackFloat16(int32_t bits);

int32_t PackFloat32(float f);
float UnpackFloat32(int32_t bits);
