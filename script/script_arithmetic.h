#pragma once
// Numbers as the script machine computes them: 32-bit wrapping ints with a defined result for
// every division, floats whose bitwise operations work on them truncated to ints, and the
// orderings the relations test.
#include "script/instruction_set.h"
#include "script/number_conversion.h"

#include <cmath>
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

// DIV and MOD by a constant of 2 or more without a division: the multiplier is
// DivisionMultiplier(d), exact for every 32-bit magnitude (Lemire, Kaser and Kurz).
constexpr uint64_t DivisionMultiplier(uint32_t divisor) { return UINT64_MAX / divisor + 1; }

inline int32_t IntDivideByConstant(int32_t a, uint32_t divisor, uint64_t multiplier)
{
    const uint32_t magnitude = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    const auto quotient = static_cast<int32_t>((static_cast<unsigned __int128>(multiplier) * magnitude) >> 64);
    return a < 0 ? -quotient : quotient;
}

inline int32_t IntRemainderByConstant(int32_t a, uint32_t divisor, uint64_t multiplier)
{
    const uint32_t magnitude = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    const uint64_t fraction = multiplier * magnitude;
    const auto remainder = static_cast<int32_t>((static_cast<unsigned __int128>(fraction) * divisor) >> 64);
    return a < 0 ? -remainder : remainder;
}

// ADD to MOD or BIT_OR to BIT_SHR of two ints; shift counts are taken modulo 32.
inline int32_t IntArithmetic(uint8_t opcode, int32_t a, int32_t b)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::ADD: return WrapAdd(a, b);
    case TOpCode::SUB: return WrapSub(a, b);
    case TOpCode::MUL: return WrapMul(a, b);
    case TOpCode::DIV: return IntDivide(a, b);
    case TOpCode::MOD: return IntRemainder(a, b);
    case TOpCode::BIT_OR: return a | b;
    case TOpCode::BIT_XOR: return a ^ b;
    case TOpCode::BIT_AND: return a & b;
    case TOpCode::BIT_SHL: return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31));
    default: return static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31));
    }
}

// The same of two floats: IEEE rules for a zero divisor, the C fmod, and the bitwise
// operations on both truncated to ints.
inline double FloatArithmetic(uint8_t opcode, double a, double b)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::ADD: return a + b;
    case TOpCode::SUB: return a - b;
    case TOpCode::MUL: return a * b;
    case TOpCode::DIV: return a / b;
    case TOpCode::MOD: return std::fmod(a, b);
    default: return IntArithmetic(opcode, FloatToScriptInt(a), FloatToScriptInt(b));
    }
}

// INC, DEC, NEG, ABS and BIT_NOT of an int; the most negative int negated stays itself.
inline int32_t IntUnary(uint8_t opcode, int32_t n)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::INC: return WrapAdd(n, 1);
    case TOpCode::DEC: return WrapSub(n, 1);
    case TOpCode::NEG: return WrapNeg(n);
    case TOpCode::ABS: return n < 0 ? WrapNeg(n) : n;
    default: return ~n;
    }
}

// The same of a float, BIT_NOT on it truncated to an int.
inline double FloatUnary(uint8_t opcode, double x)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::INC: return x + 1.0;
    case TOpCode::DEC: return x - 1.0;
    case TOpCode::NEG: return -x;
    case TOpCode::ABS: return std::fabs(x);
    default: return ~FloatToScriptInt(x);
    }
}

// The orders (bit 0 negative, bit 1 zero, bit 2 positive) for which IS_EQ to IS_NE hold.
inline uint8_t HoldingOrders(uint8_t opcode)
{
    static constexpr uint8_t orders[] = {0b010, 0b001, 0b100, 0b011, 0b110, 0b101};
    return orders[opcode - static_cast<uint8_t>(TOpCode::IS_EQ)];
}

// Whether an order, negative, zero or positive, is among orders; decided without a branch.
inline bool AmongOrders(uint8_t orders, int order) { return (orders >> ((order > 0) - (order < 0) + 1)) & 1; }

// Whether IS_EQ to IS_NE holds for an order that is negative, zero or positive.
inline bool Ordered(uint8_t opcode, int order) { return AmongOrders(HoldingOrders(opcode), order); }

template <class T>
inline int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// IS_EQ to IS_NE of two floats; when either is not a number, IS_EQ, IS_L and IS_LE hold.
inline bool FloatRelation(uint8_t opcode, double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return opcode == static_cast<uint8_t>(TOpCode::IS_EQ) || opcode == static_cast<uint8_t>(TOpCode::IS_L) ||
               opcode == static_cast<uint8_t>(TOpCode::IS_LE);
    return Ordered(opcode, Order(a, b));
}

// The orders of register 5's int on which a conditional jump (JMP_EQ to JMP_NE, in the order
// of IS_EQ to IS_NE) is taken.
inline uint8_t JumpOrders(uint8_t opcode)
{
    constexpr int shift = static_cast<int>(TOpCode::IS_EQ) - static_cast<int>(TOpCode::JMP_EQ);
    return HoldingOrders(static_cast<uint8_t>(opcode + shift));
}

inline bool JumpTaken(uint8_t opcode, int32_t compared) { return AmongOrders(JumpOrders(opcode), compared); }
