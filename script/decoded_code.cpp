#include "script/decoded_code.h"

#include <algorithm>

namespace {

bool IsRegister(const TRuntimeValue& operand)
{
    return operand.DataType == TDataType::Register && operand.Register >= 0 && operand.Register < RegisterCount;
}

// False when an operand cannot be run as its opcode reads it.
bool OperandFits(TOperandShape shape, const TRuntimeValue& operand, int32_t instructionCount)
{
    switch (shape) {
    case TOperandShape::Unused: return true;
    case TOperandShape::Register: return IsRegister(operand);
    case TOperandShape::Variable: return operand.DataType == TDataType::StackIndex;
    case TOperandShape::Jump:
        return operand.DataType == TDataType::InstructionIndex && operand.InstructionIndex >= 0 &&
               operand.InstructionIndex < instructionCount;
    case TOperandShape::Symbol: return operand.DataType == TDataType::Symbol && operand.Symbol;
    case TOperandShape::Float: return operand.DataType == TDataType::Float;
    case TOperandShape::Integer: return operand.DataType == TDataType::Int;
    }
    return false;
}

class TDecoder {
public:
    TDecoder(const TCompiledScript& script, TDecodedCode& code) : script_(script), code_(code)
    {
        const auto& symbols = script._symbols;
        if (!symbols.empty() && symbols[0]->Kind() == TSymbolKind::Function)
            globals_ = std::max(static_cast<const TFunctionSymbol&>(*symbols[0]).LocalDataSize, 0);
    }

    TStep Plain(int32_t at)
    {
        const TInstruction& instruction = script_._instructions[at];
        TStep step;
        step.At = at;
        step.Next = at + 1;
        const auto opcode = static_cast<int32_t>(instruction.OpCode);
        if (opcode < 0 || opcode > HighestOpCode || opcode == 12) return step;
        const auto shapes = OperandShapes(opcode);
        const auto count = static_cast<int32_t>(script_._instructions.size());
        for (int slot = 0; slot < OperandSlotCount; ++slot) {
            if (!OperandFits(shapes[slot], instruction.Operands[slot], count)) {
                step.Op = TStepOp::BadOperand;
                return step;
            }
        }
        const TRuntimeValue& first = instruction.Operands[0];
        const TRuntimeValue& second = instruction.Operands[1];
        if (shapes[0] == TOperandShape::Register) step.A = static_cast<uint8_t>(first.Register);
        if (shapes[1] == TOperandShape::Register) step.B = static_cast<uint8_t>(second.Register);
        if (shapes[0] == TOperandShape::Jump) step.Target = first.InstructionIndex;
        step.Operation = static_cast<uint8_t>(opcode);
        switch (instruction.OpCode) {
        case TOpCode::LOAD: return Variable(step, TStepOp::Load, second.StackIndex);
        case TOpCode::STORE: return Variable(step, TStepOp::Store, second.StackIndex);
        case TOpCode::ENUM_ITM: return Variable(step, TStepOp::EnumItem, instruction.Operands[2].StackIndex);
        case TOpCode::LOAD_INT: return Constant(step, TScriptValue::FromInt(second.IntegerValue));
        case TOpCode::LOAD_FLOAT: return Constant(step, TScriptValue::FromFloat(second.FloatValue));
        case TOpCode::LOAD_STR: return Constant(step, TScriptValue::FromText(second.Symbol->Identifier));
        case TOpCode::NULLIFY: return Constant(step, TScriptValue());
        case TOpCode::CALL:
            if (first.Symbol->Kind() != TSymbolKind::Function) {
                step.Op = TStepOp::BadOperand;
                return step;
            }
            step.Op = TStepOp::Call;
            step.Call = &code_.CallSites.emplace_back(TCallSite{static_cast<TFunctionSymbol*>(first.Symbol)});
            return step;
        default: break;
        }
        step.Op = OpOf(instruction.OpCode);
        return step;
    }

    // The sequence starting at at as one fast step, if it is one.
    void Fuse(int32_t at)
    {
        std::vector<TStep>& plain = code_.Plain;
        const auto remaining = static_cast<int32_t>(plain.size()) - 1 - at;
        const TStep* s = &plain[at];
        TStep fused = s[0];
        if (remaining >= 4 && Is(s[0], TStepOp::Push) && Is(s[1], TStepOp::Load) && s[1].A == s[0].A &&
            IsMove(s[2], s[0].A) && s[2].A != s[0].A && Is(s[3], TStepOp::Pop) && s[3].A == s[0].A) {
            // PUSH A; LOAD A x; MOV B A; POP A, and what follows on A and B.
            fused = s[1];
            fused.Op = TStepOp::Operand;
            fused.At = at;
            fused.B = s[2].A;
            fused.Length = 4;
            if (remaining >= 5 && IsOperation(s[4], TStepOp::Arithmetic, fused.A, fused.B)) {
                fused.Op = TStepOp::OperandArithmetic;
                fused.Operation = s[4].Operation;
                fused.Length = 5;
            } else if (remaining >= 9 && IsCondition(s + 4, fused.A, fused.B)) {
                fused.Op = TStepOp::OperandCondition;
                TakeCondition(fused, s + 4);
                fused.Length = 9;
            }
        } else if (remaining >= 5 && IsCondition(s, s[0].A, s[0].B)) {
            fused.Op = TStepOp::Condition;
            TakeCondition(fused, s);
            fused.Length = 5;
        } else if (remaining >= 3 && Is(s[0], TStepOp::Move) && s[0].A != s[0].B && Is(s[1], TStepOp::Pop) &&
                   s[1].A == s[0].B && IsOperation(s[2], TStepOp::Arithmetic, s[0].B, s[0].A)) {
            // MOV B A; POP A; A := A op B, the operands of an operation brought together.
            fused.Op = TStepOp::PopArithmetic;
            fused.A = s[0].B;
            fused.B = s[0].A;
            fused.Operation = s[2].Operation;
            fused.Length = 3;
        } else if (remaining >= 5 && Is(s[0], TStepOp::Push) && IsVariable(s[1]) && s[1].A == s[0].A &&
                   Is(s[2], TStepOp::Pop) && s[2].A != s[0].A && IsMove(s[3], s[2].A) && s[3].A == s[0].A &&
                   IsStoreOf(s[4], s[1])) {
            // PUSH A; LOAD A v; POP B; MOV A B; STORE A v: v := A.
            fused = s[1];
            fused.Op = TStepOp::Assign;
            fused.At = at;
            fused.B = s[2].A;
            fused.Length = 5;
        } else if (remaining >= 3 && IsVariable(s[0]) && Is(s[1], TStepOp::Unary) && s[1].A == s[0].A &&
                   (s[1].Operation == static_cast<uint8_t>(TOpCode::INC) ||
                    s[1].Operation == static_cast<uint8_t>(TOpCode::DEC)) &&
                   IsStoreOf(s[2], s[0])) {
            // LOAD A v; INC A; STORE A v: v counted up (or down).
            fused.Op = TStepOp::Count;
            fused.Operation = s[1].Operation;
            fused.Length = 3;
        } else {
            return;
        }
        fused.Next = at + fused.Length;
        if (fused.Next < static_cast<int32_t>(plain.size()) - 1 && Is(plain[fused.Next], TStepOp::Jump)) {
            fused.Jumped = true;
            ++fused.Length;
            fused.Next = plain[fused.Next].Target;
        }
        code_.Fast[at] = fused;
    }

private:
    const TCompiledScript& script_;
    TDecodedCode& code_;
    int32_t globals_ = 0;

    static bool Is(const TStep& step, TStepOp op) { return step.Op == op; }
    static bool IsMove(const TStep& step, uint8_t from) { return step.Op == TStepOp::Move && step.B == from; }
    static bool IsOperation(const TStep& step, TStepOp op, uint8_t a, uint8_t b)
    {
        return step.Op == op && step.A == a && step.B == b;
    }
    static bool IsVariable(const TStep& step)
    {
        return step.Op == TStepOp::Load && (step.Place == TPlace::Local || step.Place == TPlace::Global);
    }
    static bool IsStoreOf(const TStep& step, const TStep& load)
    {
        return step.Op == TStepOp::Store && step.A == load.A && step.Place == load.Place && step.Index == load.Index;
    }
    // IS_x A B; POP C; NULLIFY D; CMP C D; JMP_EQ.
    bool IsCondition(const TStep* s, uint8_t a, uint8_t b) const
    {
        return IsOperation(s[0], TStepOp::Relation, a, b) && Is(s[1], TStepOp::Pop) && Is(s[2], TStepOp::Load) &&
               script_._instructions[s[2].At].OpCode == TOpCode::NULLIFY &&
               IsOperation(s[3], TStepOp::Compare, s[1].A, s[2].A) && Is(s[4], TStepOp::JumpIf) &&
               s[4].Operation == static_cast<uint8_t>(TOpCode::JMP_EQ);
    }
    static void TakeCondition(TStep& fused, const TStep* condition)
    {
        fused.Operation = condition[0].Operation;
        fused.C = condition[1].A;
        fused.D = condition[2].A;
        fused.Target = condition[4].Target;
    }

    TStep Variable(TStep& step, TStepOp op, int32_t index) const
    {
        step.Op = op;
        step.Index = index;
        step.Place = index < 0 ? TPlace::Local : index < globals_ ? TPlace::Global : TPlace::Outside;
        return step;
    }
    TStep Constant(TStep& step, TScriptValue value)
    {
        step.Op = TStepOp::Load;
        step.Place = TPlace::Constant;
        step.Constant = &code_.Constants.emplace_back(std::move(value));
        return step;
    }

    static TStepOp OpOf(TOpCode opcode)
    {
        switch (opcode) {
        case TOpCode::MOV: return TStepOp::Move;
        case TOpCode::PUSH: return TStepOp::Push;
        case TOpCode::PUSH_NULL: return TStepOp::PushNull;
        case TOpCode::POP: return TStepOp::Pop;
        case TOpCode::INC:
        case TOpCode::DEC:
        case TOpCode::NEG:
        case TOpCode::ABS:
        case TOpCode::BIT_NOT: return TStepOp::Unary;
        case TOpCode::CMP: return TStepOp::Compare;
        case TOpCode::JMP: return TStepOp::Jump;
        case TOpCode::JMP_EQ:
        case TOpCode::JMP_L:
        case TOpCode::JMP_G:
        case TOpCode::JMP_JE:
        case TOpCode::JMP_GE:
        case TOpCode::JMP_NE: return TStepOp::JumpIf;
        case TOpCode::IS_EQ:
        case TOpCode::IS_L:
        case TOpCode::IS_G:
        case TOpCode::IS_LE:
        case TOpCode::IS_GE:
        case TOpCode::IS_NE: return TStepOp::Relation;
        case TOpCode::LOG_AND:
        case TOpCode::LOG_OR: return TStepOp::Logic;
        case TOpCode::LOG_NOT: return TStepOp::LogicalNot;
        case TOpCode::RETURN: return TStepOp::Return;
        case TOpCode::EXIT: return TStepOp::Exit;
        case TOpCode::PAUSE: return TStepOp::Pause;
        case TOpCode::ENUM_CNT: return TStepOp::EnumCount;
        default: return TStepOp::Arithmetic;  // ADD to MOD, BIT_OR to BIT_SHR
        }
    }
};

}  // namespace

TDecodedCode DecodeInstructions(const TCompiledScript& script, bool fastPaths)
{
    TDecodedCode code;
    TDecoder decoder(script, code);
    const auto count = static_cast<int32_t>(script._instructions.size());
    code.Plain.reserve(static_cast<size_t>(count) + 1);
    for (int32_t at = 0; at < count; ++at) code.Plain.push_back(decoder.Plain(at));
    TStep end;
    end.Op = TStepOp::EndOfCode;
    end.At = end.Next = count;
    code.Plain.push_back(end);
    code.Fast = code.Plain;
    if (fastPaths) {
        for (int32_t at = 0; at < count; ++at) decoder.Fuse(at);
    }
    return code;
}
