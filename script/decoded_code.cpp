#include "script/decoded_code.h"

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

}  // namespace

std::vector<TDecodedInstruction> DecodeInstructions(const TCompiledScript& script)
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
    return code;
}
