// Code generation: instructions, the push/pop peephole, labels and the loop stack.
#include "script/compiler_parser.h"

TRuntimeValue RegisterOperand(int32_t reg) { return TRuntimeValue::CreateRegister(reg); }

TRuntimeValue SlotOperand(const TVariableSymbol& variable) { return TRuntimeValue::CreateStackIndex(variable.StackIndex); }

TSymbol& TScriptParser::ReceivingScope() const
{
    return _instructionScope ? *_instructionScope : static_cast<TSymbol&>(*_currentScope);
}

void TScriptParser::Emit(TOpCode code, const TRuntimeValue& a, const TRuntimeValue& b, const TRuntimeValue& c)
{
    if (!Emitting()) return;
    TInstruction& instruction = TInstruction::Create(ReceivingScope(), code, _currentToken);
    instruction.Operands = {a, b, c};
}

void TScriptParser::Push(int32_t reg) { Emit(TOpCode::PUSH, RegisterOperand(reg)); }

void TScriptParser::Pop(int32_t reg)
{
    if (!Emitting()) return;
    // A value pushed and popped at once is a register move. Only the code that receives the
    // pop may be looked at: a global initialiser compiled inside a function must not take a
    // push of that function (nor the other way round).
    std::vector<TInstruction>& code = ReceivingScope().Instructions;
    if (!code.empty() && code.back().OpCode == TOpCode::PUSH) {
        const int32_t source = code.back().Operands[0].Register;
        code.pop_back();
        Emit(TOpCode::MOV, RegisterOperand(reg), RegisterOperand(source));
        return;
    }
    Emit(TOpCode::POP, RegisterOperand(reg));
}

void TScriptParser::EmitJump(TOpCode code, TJumpTargetSymbol* label)
{
    if (!Emitting()) return;
    Emit(code, TRuntimeValue::CreateInstructionIndex(label));
}

TJumpTargetSymbol* TScriptParser::NewLabel()
{
    if (!Emitting()) return nullptr;
    return TJumpTargetSymbol::Create(_currentScope).get();
}

void TScriptParser::Bind(TJumpTargetSymbol* label)
{
    if (label) label->Bind();
}

void TScriptParser::PushTracker(TJumpTargetSymbol* start, TJumpTargetSymbol* end, bool holdsSwitchValue)
{
    _loopTrackers.push_back(TLoopTracker{start, end, holdsSwitchValue});
}

void TScriptParser::PopTracker() { _loopTrackers.pop_back(); }
