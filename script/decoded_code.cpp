#include "script/decoded_code.h"

#include "script/straight_block.h"
#include "script/virtual_machine.h"

namespace {

bool IsRegister(const TRuntimeValue& operand)
{
    return operand.DataType == TDataType::Register && operand.Register >= 0 && operand.Register < RegisterCount;
}

// False when an operand cannot be run as its opcode reads it.
bool DecodeOperand(TDecodedInstruction& decoded, int slot, TOperandShape shape, const TRuntimeValue& operand,
                   int32_t instructionCount)
{
    switch (shape) {
    case TOperandShape::Unused: return true;
    case TOperandShape::Register:
        if (!IsRegister(operand)) return false;
        (slot == 0 ? decoded.A : decoded.B) = static_cast<uint8_t>(operand.Register);
        return true;
    case TOperandShape::Variable:
        decoded.Index = operand.StackIndex;
        return operand.DataType == TDataType::StackIndex;
    case TOperandShape::Jump:
        decoded.Index = operand.InstructionIndex;
        return operand.DataType == TDataType::InstructionIndex && operand.InstructionIndex >= 0 &&
               operand.InstructionIndex < instructionCount;
    case TOperandShape::Symbol:
        decoded.Symbol = operand.Symbol;
        return operand.DataType == TDataType::Symbol && operand.Symbol;
    case TOperandShape::Float:
        decoded.Float = operand.FloatValue;
        return operand.DataType == TDataType::Float;
    case TOperandShape::Integer:
        decoded.Index = operand.IntegerValue;
        return operand.DataType == TDataType::Int;
    }
    return false;
}

bool Is(const TDecodedInstruction& decoded, TOpCode opcode) { return decoded.OpCode == static_cast<uint8_t>(opcode); }

bool IsRelation(const TDecodedInstruction& decoded)
{
    return decoded.OpCode >= static_cast<uint8_t>(TOpCode::IS_EQ) && decoded.OpCode <= static_cast<uint8_t>(TOpCode::IS_NE);
}

// Marks the sequences at the start of code (see the header) to run as one step.
void FuseSequence(TDecodedInstruction* code, int32_t remaining)
{
    TDecodedInstruction& first = code[0];
    if (remaining >= OperandSequenceLength && Is(first, TOpCode::PUSH) && code[1].A == first.A &&
        (Is(code[1], TOpCode::LOAD_INT) || Is(code[1], TOpCode::LOAD)) && Is(code[2], TOpCode::MOV) &&
        code[2].B == first.A && code[2].A != first.A && Is(code[3], TOpCode::POP) && code[3].A == first.A) {
        first.Single = first.OpCode;
        first.OpCode = Is(code[1], TOpCode::LOAD_INT) ? DecodedOperandFromConstant : DecodedOperandFromVariable;
        first.B = code[2].A;
        first.Index = code[1].Index;
    } else if (remaining >= OperandSequenceLength && Is(first, TOpCode::PUSH) && Is(code[1], TOpCode::LOAD) &&
               code[1].A == first.A && Is(code[2], TOpCode::POP) && code[2].A != first.A &&
               Is(code[3], TOpCode::MOV) && code[3].A == first.A && code[3].B == code[2].A) {
        first.Single = first.OpCode;
        first.OpCode = DecodedCopyPastVariable;
        first.B = code[2].A;
        first.Index = code[1].Index;
    } else if (remaining >= ConditionSequenceLength && IsRelation(first) && Is(code[1], TOpCode::POP) &&
               Is(code[2], TOpCode::NULLIFY) && Is(code[3], TOpCode::CMP) && code[3].A == code[1].A &&
               code[3].B == code[2].A && Is(code[4], TOpCode::JMP_EQ)) {
        first.Single = first.OpCode;
        first.OpCode = DecodedConditionJump;
        first.C = code[1].A;
        first.D = code[2].A;
        first.Index = code[4].Index;
    } else if (remaining >= IncrementLength && Is(first, TOpCode::LOAD) && Is(code[1], TOpCode::INC) &&
               code[1].A == first.A && Is(code[2], TOpCode::STORE) && code[2].A == first.A &&
               code[2].Index == first.Index) {
        first.Single = first.OpCode;
        first.OpCode = DecodedIncrementVariable;
    } else if (remaining >= MoveThenPopLength && Is(first, TOpCode::MOV) && Is(code[1], TOpCode::POP)) {
        first.Single = first.OpCode;
        first.OpCode = DecodedMoveThenPop;
        first.C = code[1].A;
    }
}

}  // namespace

std::vector<TDecodedInstruction> DecodeInstructions(const TCompiledScript& script, bool fastPaths)
{
    const auto count = static_cast<int32_t>(script._instructions.size());
    std::vector<TDecodedInstruction> code(static_cast<size_t>(count) + 1);
    for (int32_t i = 0; i < count; ++i) {
        const TInstruction& instruction = script._instructions[i];
        TDecodedInstruction& decoded = code[i];
        const auto opcode = static_cast<int32_t>(instruction.OpCode);
        if (opcode < 0 || opcode > HighestOpCode || opcode == DecodedNoOperation) continue;
        decoded.OpCode = static_cast<uint8_t>(opcode);
        const auto shapes = OperandShapes(opcode);
        for (int slot = 0; slot < OperandSlotCount; ++slot) {
            if (!DecodeOperand(decoded, slot, shapes[slot], instruction.Operands[slot], count))
                decoded.OpCode = DecodedBadOperand;
        }
        if (instruction.OpCode == TOpCode::LOAD_STR && decoded.Symbol) decoded.Text = decoded.Symbol->Identifier;
        if (instruction.OpCode == TOpCode::CALL && decoded.Symbol && decoded.Symbol->Kind() != TSymbolKind::Function)
            decoded.OpCode = DecodedBadOperand;
    }
    code[count].OpCode = DecodedEndOfCode;
    if (!fastPaths) return code;
    std::vector<int32_t> entryPoints;
    for (const auto& symbol : script._symbols) {
        if (symbol->Kind() != TSymbolKind::Function) continue;
        const auto& function = static_cast<const TFunctionSymbol&>(*symbol);
        if (function.IsDeclared) entryPoints.push_back(function.EntryPoint);
    }
    auto blocks = BuildStraightBlocks(code, entryPoints);
    for (int32_t i = 0; i < count; ++i) FuseSequence(&code[i], count - i);
    for (int32_t i = 0; i < count; ++i) {
        if (!blocks[i]) continue;
        code[i].Replaced = code[i].OpCode;
        code[i].OpCode = DecodedStraightBlock;
        code[i].Block = std::move(blocks[i]);
    }
    return code;
}
