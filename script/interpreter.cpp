// The interpreter loop: one switch over the opcodes, error paths out of line.
#include "platform/clock.h"
#include "script/number_conversion.h"
#include "script/script_arithmetic.h"
#include "script/script_list.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/straight_block.h"
#include "script/virtual_machine.h"
#include "script/vm_frame_timing.h"

#include <cmath>

namespace {

// The clock and the due timeouts are looked at once per this many instructions and more.
constexpr int32_t InstructionsBetweenChecks = 1000;
// Reading the clock costs more than a call, so transfers look at it once per this many; a
// deadline once seen reached ends the run at the next transfer. A run given no time (0 ms)
// still ends at its first transfer, and any other overruns its budget by a few calls at most.
constexpr int32_t TransfersBetweenClockReads = 32;

inline double AsFloat(const TRuntimeValue& value)
{
    return value.DataType == TDataType::Float ? value.FloatValue : value.ToFloat();
}

inline int32_t AsInt(const TRuntimeValue& value)
{
    return value.DataType == TDataType::Int ? value.IntegerValue : value.ToInt();
}

inline int32_t ShiftLeft(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); }
inline int32_t ShiftRight(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31)); }

const char* ObjectOrderingError(uint8_t opcode)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::IS_L: return "Less that operator can't be used with object values.";
    case TOpCode::IS_G: return "Greater that operator can't be used with object values.";
    case TOpCode::IS_LE: return "Less or equal that operator can't be used with object values.";
    default: return "Greater or equal that operator can't be used with object values.";
    }
}

}  // namespace

int32_t TScriptThread::Execute(int32_t ms)
{
    const TScriptVMTimingSection timing;
    const int64_t now = MilliSecs();
    const int64_t deadline = now + (ms == -1 ? RunDeadlineMs : ms);
    if (_isPaused) {
        if (now <= _pauseTimer) return 0;
        _isPaused = 0;
    }
    if (_callStackDepth <= 0) return 0;
    try {
        return Run(now, deadline);
    } catch (const TScriptStackFault& fault) {
        Error(fault.what());
    }
}

int32_t TScriptThread::Run(int64_t now, int64_t deadline)
{
    const TDecodedInstruction* const code = Process->_code.data();
    TRuntimeValue* const heap = Process->_globalHeap.data();
    const auto heapSize = static_cast<int32_t>(Process->_globalHeap.size());
    TRuntimeValue* const r = _registers.data();
    // The cell of a variable, null when the index lies outside the globals or the stack.
    const auto cellOf = [&](int32_t index) -> TRuntimeValue* {
        if (index < 0) {
            const int32_t cell = _stack.FrameIndex + index;
            return cell >= 0 && cell < _stack.TopIndex ? &_stack.Stack[cell] : nullptr;
        }
        return index < heapSize ? &heap[index] : nullptr;
    };
    const auto variable = [&](int32_t index) -> TRuntimeValue& {
        if (TRuntimeValue* cell = cellOf(index)) return *cell;
        return ResolveStackIndex(index);  // raises the error
    };
    // CMP: register 5's int compares a with b.
    const auto compare = [r](TRuntimeValue& a, TRuntimeValue& b) __attribute__((always_inline)) {
        if (a.DataType != b.DataType) BalanceTypes(a, b);
        int32_t result = 0;
        switch (a.DataType) {
        case TDataType::Float: result = FloatToScriptInt(a.FloatValue - AsFloat(b)); break;
        case TDataType::Int: result = WrapSub(a.IntegerValue, AsInt(b)); break;
        case TDataType::String: result = a.StringValue == b.StringValue ? 0 : 1; break;
        case TDataType::Object: result = a.ObjectValue == b.ToObject() ? 0 : 1; break;
        default: break;
        }
        r[5].IntegerValue = result;
    };
    // IS_EQ to IS_NE: whether the relation holds.
    const auto relation = [this](uint8_t op, TRuntimeValue& a, TRuntimeValue& b) __attribute__((always_inline)) {
        if (a.DataType != b.DataType) BalanceTypes(a, b);
        switch (a.DataType) {
        case TDataType::Float: {
            const double x = a.FloatValue;
            const double y = AsFloat(b);
            if (std::isnan(x) || std::isnan(y)) {
                const auto relation = static_cast<TOpCode>(op);
                return relation == TOpCode::IS_EQ || relation == TOpCode::IS_L || relation == TOpCode::IS_LE;
            }
            return Ordered(op, Order(x, y));
        }
        case TDataType::Int: return Ordered(op, Order(a.IntegerValue, AsInt(b)));
        case TDataType::String: return Ordered(op, CompareScriptText(a.StringValue, b.StringValue));
        case TDataType::Object:
            if (op == static_cast<uint8_t>(TOpCode::IS_EQ)) return a.ObjectValue == b.ToObject();
            if (op == static_cast<uint8_t>(TOpCode::IS_NE)) return a.ObjectValue != b.ToObject();
            Error(ObjectOrderingError(op));
        default: return false;
        }
    };
    int32_t checks = 0;
    int64_t clockSeen = now;
    int32_t transfersUnclocked = 0;
    // The instruction pointer lives in a local while the loop runs; the member is kept equal to
    // it at every instruction, for errors, and read back after whatever may move it.
    int32_t ip = 0;
    // The first four instructions of DecodedConditionJump; whether its JMP_EQ jumps.
    const auto conditionJump = [&](const TDecodedInstruction& ins, TRuntimeValue& a, TRuntimeValue& b)
                                   __attribute__((always_inline)) {
        const bool holds = relation(ins.Single, a, b);
        TRuntimeValue& pushed = _stack.PushEmpty(TDataType::Int);
        pushed.IntegerValue = holds ? 1 : 0;
        --_stack.TopIndex;
        TRuntimeValue& popped = r[ins.C];
        TRuntimeValue& zero = r[ins.D];
        popped = pushed;
        zero.Clear();
        zero.DataType = TDataType::Float;
        if (ins.C != ins.D) {
            // What CMP makes of an int 0 or 1 against the float 0.0.
            popped.DataType = TDataType::Float;
            popped.FloatValue = pushed.IntegerValue;
            r[5].IntegerValue = pushed.IntegerValue;
        } else {
            compare(popped, zero);
        }
        checks += ConditionSequenceLength - 1;
        _instructionsExecuted += ConditionSequenceLength - 1;
        return r[5].IntegerValue == 0;
    };

    FireDueTimeouts();
    ip = _instructionPointer;
    for (;;) {
        _instructionPointer = ip;
        const TDecodedInstruction& ins = code[ip];
        TRuntimeValue& a = r[ins.A];
        TRuntimeValue& b = r[ins.B];
        uint8_t op = ins.OpCode;
    dispatch:
        switch (op) {
        case static_cast<uint8_t>(TOpCode::LOAD): a = variable(ins.Index); break;
        case static_cast<uint8_t>(TOpCode::STORE): variable(ins.Index) = a; break;
        case static_cast<uint8_t>(TOpCode::MOV): a = b; break;
        case static_cast<uint8_t>(TOpCode::LOAD_INT):
            a.DataType = TDataType::Int;
            a.IntegerValue = ins.Index;
            break;
        case static_cast<uint8_t>(TOpCode::LOAD_FLOAT):
            a.DataType = TDataType::Float;
            a.FloatValue = ins.Float;
            break;
        case static_cast<uint8_t>(TOpCode::LOAD_STR):
            a.DataType = TDataType::String;
            a.StringValue = ins.Text;
            break;
        case static_cast<uint8_t>(TOpCode::PUSH): _stack.Push(a); break;
        case static_cast<uint8_t>(TOpCode::PUSH_NULL): _stack.PushEmpty(TDataType::Object); break;
        case static_cast<uint8_t>(TOpCode::POP): a = _stack.Pop(); break;
        case static_cast<uint8_t>(TOpCode::NULLIFY):
            a.Clear();
            a.DataType = TDataType::Float;
            break;

        case static_cast<uint8_t>(TOpCode::ADD):
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            switch (a.DataType) {
            case TDataType::Float: a.FloatValue += AsFloat(b); break;
            case TDataType::Int: a.IntegerValue = WrapAdd(a.IntegerValue, AsInt(b)); break;
            case TDataType::String:
                if (b.DataType == TDataType::String) a.StringValue += b.StringValue.View();
                else a.StringValue += b.ToString();
                break;
            default: Error("Attempt to add unrelated data types.");
            }
            break;
        case static_cast<uint8_t>(TOpCode::SUB):
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            if (a.DataType == TDataType::Int) a.IntegerValue = WrapSub(a.IntegerValue, AsInt(b));
            else if (a.DataType == TDataType::Float) a.FloatValue -= AsFloat(b);
            else Error("Attempt to subtract unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::MUL):
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            if (a.DataType == TDataType::Int) a.IntegerValue = WrapMul(a.IntegerValue, AsInt(b));
            else if (a.DataType == TDataType::Float) a.FloatValue *= AsFloat(b);
            else Error("Attempt to multiply unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::DIV):
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            if (a.DataType == TDataType::Int) a.IntegerValue = IntDivide(a.IntegerValue, AsInt(b));
            else if (a.DataType == TDataType::Float) a.FloatValue /= AsFloat(b);
            else Error("Attempt to divide unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::MOD):
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            if (a.DataType == TDataType::Int) a.IntegerValue = IntRemainder(a.IntegerValue, AsInt(b));
            else if (a.DataType == TDataType::Float) a.FloatValue = std::fmod(a.FloatValue, AsFloat(b));
            else Error("Attempt to preform modulus on unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::BIT_OR):
        case static_cast<uint8_t>(TOpCode::BIT_XOR):
        case static_cast<uint8_t>(TOpCode::BIT_AND):
        case static_cast<uint8_t>(TOpCode::BIT_SHL):
        case static_cast<uint8_t>(TOpCode::BIT_SHR): {
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            const bool isFloat = a.DataType == TDataType::Float;
            if (!isFloat && a.DataType != TDataType::Int) {
                static const char* const names[] = {"or", "xor", "and", "not", "shl", "shr"};
                Error(std::string("Attempt to preform bitwise ") +
                      names[ins.OpCode - static_cast<uint8_t>(TOpCode::BIT_OR)] + " on unrelated data types.");
            }
            const int32_t x = isFloat ? FloatToScriptInt(a.FloatValue) : a.IntegerValue;
            const int32_t y = isFloat ? FloatToScriptInt(AsFloat(b)) : AsInt(b);
            int32_t result;
            switch (static_cast<TOpCode>(ins.OpCode)) {
            case TOpCode::BIT_OR: result = x | y; break;
            case TOpCode::BIT_XOR: result = x ^ y; break;
            case TOpCode::BIT_AND: result = x & y; break;
            case TOpCode::BIT_SHL: result = ShiftLeft(x, y); break;
            default: result = ShiftRight(x, y); break;
            }
            if (isFloat) a.FloatValue = result;
            else a.IntegerValue = result;
            break;
        }

        case static_cast<uint8_t>(TOpCode::INC):
            if (a.DataType == TDataType::Int) a.IntegerValue = WrapAdd(a.IntegerValue, 1);
            else if (a.DataType == TDataType::Float) a.FloatValue += 1.0;
            else Error("Attempt to increment unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::DEC):
            if (a.DataType == TDataType::Int) a.IntegerValue = WrapSub(a.IntegerValue, 1);
            else if (a.DataType == TDataType::Float) a.FloatValue -= 1.0;
            else Error("Attempt to decrement unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::NEG):
            if (a.DataType == TDataType::Int) a.IntegerValue = WrapNeg(a.IntegerValue);
            else if (a.DataType == TDataType::Float) a.FloatValue = -a.FloatValue;
            else Error("Attempt to negatate unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::ABS):
            if (a.DataType == TDataType::Int) a.IntegerValue = a.IntegerValue < 0 ? WrapNeg(a.IntegerValue) : a.IntegerValue;
            else if (a.DataType == TDataType::Float) a.FloatValue = std::fabs(a.FloatValue);
            else Error("Attempt to absolute unrelated data types.");
            break;
        case static_cast<uint8_t>(TOpCode::BIT_NOT):
            if (a.DataType == TDataType::Int) a.IntegerValue = ~a.IntegerValue;
            else if (a.DataType == TDataType::Float) a.FloatValue = ~FloatToScriptInt(a.FloatValue);
            else Error("Attempt to preform bitwise not on unrelated data types.");
            break;

        case static_cast<uint8_t>(TOpCode::CMP): compare(a, b); break;
        case static_cast<uint8_t>(TOpCode::JMP): ip = ins.Index; goto jumped;
        case static_cast<uint8_t>(TOpCode::JMP_EQ):
            if (r[5].IntegerValue == 0) { ip = ins.Index; goto jumped; }
            break;
        case static_cast<uint8_t>(TOpCode::JMP_NE):
            if (r[5].IntegerValue != 0) { ip = ins.Index; goto jumped; }
            break;
        case static_cast<uint8_t>(TOpCode::JMP_L):
            if (r[5].IntegerValue < 0) { ip = ins.Index; goto jumped; }
            break;
        case static_cast<uint8_t>(TOpCode::JMP_G):
            if (r[5].IntegerValue > 0) { ip = ins.Index; goto jumped; }
            break;
        case static_cast<uint8_t>(TOpCode::JMP_JE):
            if (r[5].IntegerValue <= 0) { ip = ins.Index; goto jumped; }
            break;
        case static_cast<uint8_t>(TOpCode::JMP_GE):
            if (r[5].IntegerValue >= 0) { ip = ins.Index; goto jumped; }
            break;

        case static_cast<uint8_t>(TOpCode::IS_EQ):
        case static_cast<uint8_t>(TOpCode::IS_L):
        case static_cast<uint8_t>(TOpCode::IS_G):
        case static_cast<uint8_t>(TOpCode::IS_LE):
        case static_cast<uint8_t>(TOpCode::IS_GE):
        case static_cast<uint8_t>(TOpCode::IS_NE): {
            const bool holds = relation(op, a, b);
            _stack.PushEmpty(TDataType::Int).IntegerValue = holds ? 1 : 0;
            break;
        }
        case static_cast<uint8_t>(TOpCode::LOG_AND):
        case static_cast<uint8_t>(TOpCode::LOG_OR): {
            if (a.DataType != b.DataType) BalanceTypes(a, b);
            const bool holds = ins.OpCode == static_cast<uint8_t>(TOpCode::LOG_AND) ? a.IsTrue() && b.IsTrue()
                                                                                    : a.IsTrue() || b.IsTrue();
            _stack.PushEmpty(TDataType::Int).IntegerValue = holds ? 1 : 0;
            break;
        }
        case static_cast<uint8_t>(TOpCode::LOG_NOT):
            switch (a.DataType) {
            case TDataType::Float:
            case TDataType::Int:
            case TDataType::String:
            case TDataType::Object: {
                const bool wasTrue = a.IsTrue();
                a.DataType = TDataType::Int;
                a.IntegerValue = wasTrue ? 0 : 1;
                break;
            }
            default: Error("Attempt to preform logical not operation on invalid data type.");
            }
            break;

        case static_cast<uint8_t>(TOpCode::ENUM_CNT):
        case static_cast<uint8_t>(TOpCode::ENUM_ITM): {
            if (a.DataType != TDataType::Object) Error("Attempt to enumerate through non-list variable.");
            if (!a.ObjectValue) Error("Attempt to enumerate through null object.");
            const TScriptList* list = AsScriptList(a.ObjectValue.get());
            if (!list) Error("Attempt to enumerate through non-list variable.");
            const auto count = static_cast<int32_t>(list->Values.size());
            if (ins.OpCode == static_cast<uint8_t>(TOpCode::ENUM_CNT)) {
                b.DataType = TDataType::Int;
                b.IntegerValue = count;
            } else {
                const int32_t position = b.IntegerValue;
                if (position < 0 || position >= count)
                    Error("List index " + std::to_string(position) + " is out of range (the list holds " +
                          std::to_string(count) + ").");
                // The list may live only in the variable being overwritten.
                const auto keepList = a.ObjectValue;
                variable(ins.Index) = list->Values[position];
            }
            break;
        }

        case static_cast<uint8_t>(TOpCode::CALL): {
            _instructionPointer = ip + 1;
            auto& function = static_cast<TFunctionSymbol&>(*ins.Symbol);
            if (function.IsDeclared) {
                CallFunction(function);
            } else {
                auto& call = const_cast<TDecodedInstruction&>(ins);
                const uint32_t generation = TVirtualMachine::RegistryGeneration();
                if (call.NativeGeneration != generation || !call.Native) {
                    call.Native = TVirtualMachine::FindFunction(function.Identifier);
                    call.NativeGeneration = generation;
                }
                CallNative(function, call.Native);
            }
            goto transfer;
        }
        case static_cast<uint8_t>(TOpCode::RETURN):
            if (ReturnFromFunction()) return 1;
            goto transfer;
        case static_cast<uint8_t>(TOpCode::EXIT): goto transfer;
        case static_cast<uint8_t>(TOpCode::PAUSE): Pause(a.IntegerValue); goto transfer;

        case DecodedOperandFromConstant:
        case DecodedOperandFromVariable:
        case DecodedCopyPastVariable: {
            // A check falling inside the sequence needs it run one instruction at a time.
            if (checks + OperandSequenceLength > InstructionsBetweenChecks) {
                op = ins.Single;
                goto dispatch;
            }
            // The register a ends where it began, as its pushed copy comes back.
            _stack.Push(a);
            if (op == DecodedOperandFromConstant) {
                b = a;
                b.DataType = TDataType::Int;
                b.IntegerValue = ins.Index;
            } else {
                // A variable outside its arrays fails on its own LOAD, one instruction on.
                TRuntimeValue* cell = cellOf(ins.Index);
                if (!cell) {
                    --_stack.TopIndex;
                    op = ins.Single;
                    goto dispatch;
                }
                b = op == DecodedOperandFromVariable ? *cell : a;
            }
            --_stack.TopIndex;
            ip += OperandSequenceLength - 1;
            checks += OperandSequenceLength - 1;
            _instructionsExecuted += OperandSequenceLength - 1;
            break;
        }
        case DecodedMoveThenPop:
            // An empty stack fails on the POP itself, one instruction on.
            if (checks + MoveThenPopLength > InstructionsBetweenChecks || _stack.TopIndex <= 0) {
                op = ins.Single;
                goto dispatch;
            }
            a = b;
            r[ins.C] = _stack.Stack[--_stack.TopIndex];
            ++ip;
            ++checks;
            ++_instructionsExecuted;
            break;
        case DecodedIncrementVariable: {
            // Anything but a number fails on the INC itself, one instruction on.
            TRuntimeValue* cell = cellOf(ins.Index);
            if (checks + IncrementLength > InstructionsBetweenChecks || !cell ||
                (cell->DataType != TDataType::Int && cell->DataType != TDataType::Float)) {
                op = ins.Single;
                goto dispatch;
            }
            a = *cell;
            if (a.DataType == TDataType::Int) a.IntegerValue = WrapAdd(a.IntegerValue, 1);
            else a.FloatValue += 1.0;
            *cell = a;
            ip += IncrementLength - 1;
            checks += IncrementLength - 1;
            _instructionsExecuted += IncrementLength - 1;
            if (code[ip + 1].OpCode == static_cast<uint8_t>(TOpCode::JMP) && checks < InstructionsBetweenChecks - 1)
                goto thenJump;
            break;
        }
        case DecodedConditionJump:
            if (checks + ConditionSequenceLength > InstructionsBetweenChecks) {
                op = ins.Single;
                goto dispatch;
            }
            if (conditionJump(ins, a, b)) {
                ip = ins.Index;
                goto jumped;
            }
            ip += ConditionSequenceLength - 1;
            if (code[ip + 1].OpCode == static_cast<uint8_t>(TOpCode::JMP) && checks < InstructionsBetweenChecks - 1)
                goto thenJump;
            break;
        case DecodedStraightBlock: {
            const TStraightBlock& block = *ins.Block;
            TBlockRun run;
            // A check falling inside the block needs it run one instruction at a time.
            if (!RunStraightBlock(block, r, _stack, heap, heapSize, InstructionsBetweenChecks - checks, run)) {
                op = ins.Replaced;
                goto dispatch;
            }
            ip = run.Next;
            checks += run.Checked - 1;
            _instructionsExecuted += run.Executed;
            goto jumped;
        }

        case DecodedBadOperand: Error("Instruction has an operand it cannot use.");
        case DecodedEndOfCode: Error("Execution ran past the end of the script's code.");
        default: break;  // opcode 12 and unknown opcodes do nothing
        }

        ++ip;
        ++_instructionsExecuted;
    jumped:
        // Taken jumps count too, so a loop made only of jumps still meets the deadline.
        if (checks < InstructionsBetweenChecks) {
            ++checks;
            continue;
        }
        checks = 0;
        _instructionPointer = ip;
        clockSeen = MilliSecs();
        if (clockSeen >= deadline) return 0;
        FireDueTimeouts();
        ip = _instructionPointer;
        continue;

    thenJump:
        // A sequence followed by a JMP: the sequence's last instruction ends as any other, and
        // the JMP runs in the same step (the caller has left room for both before a check).
        ++_instructionsExecuted;
        ++checks;
        ip = code[ip + 1].Index;
        goto jumped;

    transfer:
        ip = _instructionPointer;
        if (_isPaused || !_isRunning || clockSeen >= deadline) return 0;
        if (++transfersUnclocked == TransfersBetweenClockReads) {
            transfersUnclocked = 0;
            clockSeen = MilliSecs();
            if (clockSeen >= deadline) return 0;
        }
        if (_callStackDepth <= 0) return 0;
    }
}
