#pragma once
// Int arithmetic and ordering as the script machine defines them: 32-bit, wrapping, and with
// a defined result for every division.
#include "script/instruction_set.h"

#include <cstdint>

inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// A zero divisor gives 0; the most negative int divided by -1 wraps to itself.
inline int32_t IntDivide(int32_t a, int32_t b)
{
    if (b == 0) return 0;
    if (b == -1) return WrapNeg(a);
    return a / b;
}

inline int32_t IntRemainder(int32_t a, int32_t b)
{
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// ADD, SUB, MUL, DIV or MOD of two ints.
__attribute__((always_inline)) inline int32_t IntArithmetic(uint8_t opcode, int32_t a, int32_t b)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::ADD: return WrapAdd(a, b);
    case TOpCode::SUB: return WrapSub(a, b);
    case TOpCode::MUL: return WrapMul(a, b);
    case TOpCode::DIV: return IntDivide(a, b);
    default: return IntRemainder(a, b);
    }
}

// Whether IS_EQ to IS_NE holds for an order that is negative, zero or positive.
inline bool Ordered(uint8_t opcode, int order)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::IS_EQ: return order == 0;
    case TOpCode::IS_NE: return order != 0;
    case TOpCode::IS_L: return order < 0;
    case TOpCode::IS_G: return order > 0;
    case TOpCode::IS_LE: return order <= 0;
    default: return order >= 0;
    }
}

template <class T>
inline int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
