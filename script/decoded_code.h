#pragma once
// The instruction array as the interpreter runs it: every operand resolved once to the one
// field its opcode reads, and checked, so the loop never reads outside registers or code.
#include "script/compiled_script.h"

#include <cstdint>
#include <memory>
#include <vector>

class TNativeFunction;
struct TStraightBlock;

// Opcodes the decoder gives beside those of the instruction set.
constexpr uint8_t DecodedNoOperation = 12;
constexpr uint8_t DecodedBadOperand = 49;  // an operand its opcode cannot use
constexpr uint8_t DecodedEndOfCode = 50;   // one past the last instruction
// Sequences the compiler emits for every operand and every condition, run as one step with
// the same effect on registers, stack and counters. The instructions after the first keep
// their own decoding, so a jump into the middle of a sequence runs them one by one.
// PUSH rA; LOAD_INT rA k; MOV rB rA; POP rA (Index k):
constexpr uint8_t DecodedOperandFromConstant = 51;
// PUSH rA; LOAD rA v; MOV rB rA; POP rA (Index v):
constexpr uint8_t DecodedOperandFromVariable = 52;
// IS_x rA rB; POP rC; NULLIFY rD; CMP rC rD; JMP_EQ (Index the target):
constexpr uint8_t DecodedConditionJump = 53;
// PUSH rA; LOAD rA v; POP rB; MOV rA rB (Index v), which leaves rB a copy of rA:
constexpr uint8_t DecodedCopyPastVariable = 54;
// MOV rA rB; POP rC, which brings a binary operation's operands together:
constexpr uint8_t DecodedMoveThenPop = 55;
constexpr int32_t MoveThenPopLength = 2;
// LOAD rA v; INC rA; STORE rA v (Index v), a variable counted up:
constexpr uint8_t DecodedIncrementVariable = 56;
constexpr int32_t IncrementLength = 3;
// A straight block (see straight_block.h) starts here; Replaced holds the opcode run when the
// block cannot run:
constexpr uint8_t DecodedStraightBlock = 57;
constexpr int32_t OperandSequenceLength = 4;
constexpr int32_t ConditionSequenceLength = 5;

struct TDecodedInstruction {
    uint8_t OpCode = DecodedNoOperation;
    uint8_t A = 0;      // register of slot 0
    uint8_t B = 0;      // register of slot 1
    uint8_t C = 0;      // further registers of a sequence
    uint8_t D = 0;
    uint8_t Single = 0;  // a sequence's first instruction, run alone when a check falls inside
    uint8_t Replaced = 0;  // the opcode a straight block took the place of
    int32_t Index = 0;  // the variable, jump target or int constant
    double Float = 0.0;
    TSymbol* Symbol = nullptr;  // CALL's function, LOAD_STR's literal
    TSharedText Text;           // LOAD_STR's text, shared by every value it loads
    // CALL of a host function: the native found last, valid while the registry is unchanged.
    TNativeFunction* Native = nullptr;
    uint32_t NativeGeneration = 0;
    std::shared_ptr<const TStraightBlock> Block;
};

// One decoded instruction per compiled one, then DecodedEndOfCode. Without fast paths every
// instruction runs as its own plain step, the yardstick the fast paths are tested against.
std::vector<TDecodedInstruction> DecodeInstructions(const TCompiledScript& script, bool fastPaths = true);
