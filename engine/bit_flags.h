#pragma once
// Flag bits packed into ints (input flags of players and packets).
#include <cstdint>

inline void SetBit(int32_t& variable, int32_t mask) { variable |= mask; }
// 1 when every bit of mask is set in value.
inline int32_t GetBit(int32_t value, int32_t mask) { return (value & mask) == mask ? 1 : 0; }
