#pragma once
// The instruction array as the interpreter runs it: every operand resolved once to the one
// field its opcode reads, and checked, so the loop never reads outside registers or code.
#include "script/compiled_script.h"

#include <cstdint>
#include <vector>

class TNativeFunction;

// Opcodes the decoder gives beside those of the instruction set.
constexpr uint8_t DecodedNoOperation = 12;
constexpr uint8_t DecodedBadOperand = 49;  // an operand its opcode cannot use
constexpr uint8_t DecodedEndOfCode = 50;   // one past the last instruction

struct TDecodedInstruction {
    uint8_t OpCode = DecodedNoOperation;
    uint8_t A = 0;      // register of slot 0
    uint8_t B = 0;      // register of slot 1
    int32_t Index = 0;  // the variable, jump target or int constant
    double Float = 0.0;
    TSymbol* Symbol = nullptr;  // CALL's function, LOAD_STR's literal
    TSharedText Text;           // LOAD_STR's text, shared by every value it loads
    // CALL of a host function: the native found last, valid while the registry is unchanged.
    TNativeFunction* Native = nullptr;
    uint32_t NativeGeneration = 0;
};

// One decoded instruction per compiled one, then DecodedEndOfCode.
std::vector<TDecodedInstruction> DecodeInstructions(const TCompiledScript& script);
