#pragma once
// The script machine's instruction set: opcodes, the operands each one reads, and the
// instruction record that the compiler emits and the interpreter runs.
#include "script/runtime_value.h"

#include <array>
#include <cstdint>
#include <string>

struct TToken;

// Opcode 12 has no instruction and runs as no operation.
enum class TOpCode : int32_t {
    LOAD = 0,
    STORE = 1,
    MOV = 2,
    ADD = 3,
    SUB = 4,
    MUL = 5,
    DIV = 6,
    INC = 7,
    DEC = 8,
    NEG = 9,
    ABS = 10,
    MOD = 11,
    BIT_OR = 13,
    BIT_XOR = 14,
    BIT_AND = 15,
    BIT_NOT = 16,
    BIT_SHL = 17,
    BIT_SHR = 18,
    CMP = 19,
    JMP = 20,
    JMP_EQ = 21,
    JMP_L = 22,
    JMP_G = 23,
    JMP_JE = 24,
    JMP_GE = 25,
    JMP_NE = 26,
    IS_EQ = 27,
    IS_L = 28,
    IS_G = 29,
    IS_LE = 30,
    IS_GE = 31,
    IS_NE = 32,
    LOG_AND = 33,
    LOG_OR = 34,
    LOG_NOT = 35,
    PUSH = 36,
    PUSH_NULL = 37,
    POP = 38,
    CALL = 39,
    RETURN = 40,
    NULLIFY = 41,
    EXIT = 42,
    PAUSE = 43,
    ENUM_CNT = 44,
    ENUM_ITM = 45,
    LOAD_STR = 46,
    LOAD_FLOAT = 47,
    LOAD_INT = 48,
};
constexpr int32_t HighestOpCode = 48;
constexpr int32_t RegisterCount = 6;
constexpr int OperandSlotCount = 3;

// What an opcode reads from one operand slot.
enum class TOperandShape {
    Unused,     // never read; anything may stand there (NULLIFY may carry an int)
    Register,   // R
    Variable,   // V, a stack index
    Symbol,     // Y
    Jump,       // J, an instruction index
    Float,      // F
    Integer,    // I
};

// The name of an opcode; "UNKNOWN" for 12 and values outside the set.
std::string OpCodeToString(int32_t opcode);
// The shapes of slots 0, 1 and 2; all Unused for 12 and values outside the set.
std::array<TOperandShape, OperandSlotCount> OperandShapes(int32_t opcode);

class TSymbol;

class TInstruction {
public:
    TOpCode OpCode = TOpCode::LOAD;
    // Empty slots hold a cleared (null) value.
    std::array<TRuntimeValue, OperandSlotCount> Operands{TRuntimeValue::Cleared(), TRuntimeValue::Cleared(),
                                                         TRuntimeValue::Cleared()};
    int32_t Line = 0;
    int32_t Offset = 0;
    std::string File;

    // Appends a new instruction to scope's code, positioned at token when one is given.
    // The reference stays valid until the scope's code grows again.
    static TInstruction& Create(TSymbol& scope, TOpCode opcode, const TToken* token);

    // File(Line:Offset): NAME
    std::string ToString() const;
};
