/*
 * Keeps one table, indexed by opcode number, that gives each opcode's name and what its three
 * operand slots hold. The name and shape lookups both read it after the same range check, so an
 * unknown number gets a neutral answer instead of an out-of-bounds read. New instructions are
 * appended to a symbol's code here, and their text form takes its name from the same table.
 */
#include "script/instruction_set.h"

#include "script/symbols.h"
#include "script/token.h"

namespace {

struct TOpCodeInfo {
    const char* Name;
    std::array<TOperandShape, OperandSlotCount> Shapes;
};

constexpr TOperandShape U = TOperandShape::Unused;
constexpr TOperandShape R = TOperandShape::Register;
constexpr TOperandShape V = TOperandShape::Variable;
constexpr TOperandShape Y = TOperandShape::Symbol;
constexpr TOperandShape J = TOperandShape::Jump;
constexpr TOperandShape F = TOperandShape::Float;
constexpr TOperandShape I = TOperandShape::Integer;

// A row's position is its opcode, so rows must stay in TOpCode order: ADD is 3 and stands fourth.
// The UNKNOWN row fills the gap at 12; without it BIT_OR and all after it would shift by one.
// Conditional jumps list only their target, as the value they test comes from register 5.
constexpr std::array<TOpCodeInfo, HighestOpCode + 1> OpCodes{{
    {"LOAD", {R, V, U}},       {"STORE", {R, V, U}},     {"MOV", {R, R, U}},
    {"ADD", {R, R, U}},        {"SUB", {R, R, U}},       {"MUL", {R, R, U}},
    {"DIV", {R, R, U}},        {"INC", {R, U, U}},       {"DEC", {R, U, U}},
    {"NEG", {R, U, U}},        {"ABS", {R, U, U}},       {"MOD", {R, R, U}},
    {"UNKNOWN", {U, U, U}},    {"BIT_OR", {R, R, U}},    {"BIT_XOR", {R, R, U}},
    {"BIT_AND", {R, R, U}},    {"BIT_NOT", {R, U, U}},   {"BIT_SHL", {R, R, U}},
    {"BIT_SHR", {R, R, U}},    {"CMP", {R, R, U}},       {"JMP", {J, U, U}},
    {"JMP_EQ", {J, U, U}},     {"JMP_L", {J, U, U}},     {"JMP_G", {J, U, U}},
    {"JMP_JE", {J, U, U}},     {"JMP_GE", {J, U, U}},    {"JMP_NE", {J, U, U}},
    {"IS_EQ", {R, R, U}},      {"IS_L", {R, R, U}},      {"IS_G", {R, R, U}},
    {"IS_LE", {R, R, U}},      {"IS_GE", {R, R, U}},     {"IS_NE", {R, R, U}},
    {"LOG_AND", {R, R, U}},    {"LOG_OR", {R, R, U}},    {"LOG_NOT", {R, U, U}},
    {"PUSH", {R, U, U}},       {"PUSH_NULL", {U, U, U}}, {"POP", {R, U, U}},
    {"CALL", {Y, U, U}},       {"RETURN", {U, U, U}},    {"NULLIFY", {R, U, U}},
    {"EXIT", {U, U, U}},       {"PAUSE", {R, U, U}},     {"ENUM_CNT", {R, R, U}},
    {"ENUM_ITM", {R, R, V}},   {"LOAD_STR", {R, Y, U}},  {"LOAD_FLOAT", {R, F, U}},
    {"LOAD_INT", {R, I, U}},
}};

// True for 12 as well, whose row gives the same answers as a number outside the table.
bool InSet(int32_t opcode) { return opcode >= 0 && opcode <= HighestOpCode; }

}  // namespace

std::string OpCodeToString(int32_t opcode) { return InSet(opcode) ? OpCodes[opcode].Name : "UNKNOWN"; }

std::array<TOperandShape, OperandSlotCount> OperandShapes(int32_t opcode)
{
    return InSet(opcode) ? OpCodes[opcode].Shapes : std::array<TOperandShape, OperandSlotCount>{U, U, U};
}

TInstruction& TInstruction::Create(TSymbol& scope, TOpCode opcode, const TToken* token)
{
    TInstruction& instruction = scope.Instructions.emplace_back();
    instruction.OpCode = opcode;
    // Without a token the position stays 0:0 with an empty file name.
    if (token) {
        instruction.Line = token->Line;
        instruction.Offset = token->Offset;
        instruction.File = token->File;
    }
    return instruction;
}

std::string TInstruction::ToString() const
{
    return File + "(" + std::to_string(Line) + ":" + std::to_string(Offset) + "): " +
           OpCodeToString(static_cast<int32_t>(OpCode));
}
