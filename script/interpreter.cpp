// The interpreter loop: one function with one handler per kind of step, each going straight on
// to the next step's handler through a table of label addresses. What an operation does with
// operands of every kind lives in the functions ahead of it; the handlers take the common
// cases inline and leave errors out of the hot path.
#include "platform/clock.h"
#include "script/script_arithmetic.h"
#include "script/script_list.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "script/vm_frame_timing.h"

namespace {

// The clock and the due timeouts are looked at once per this many counted instructions.
constexpr int32_t CheckWindow = 1001;
// Reading the clock costs more than a call, so transfers look at it once per this many; a
// deadline once seen reached ends the run at the next transfer. A run given no time (0 ms)
// still ends at its first transfer, and any other overruns its budget by a few calls at most.
constexpr int32_t TransfersBetweenClockReads = 32;

bool IsNumber(const TScriptValue& value) { return value.Is(TDataType::Int) || value.Is(TDataType::Float); }

const char* ArithmeticError(uint8_t opcode)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::ADD: return "Attempt to add unrelated data types.";
    case TOpCode::SUB: return "Attempt to subtract unrelated data types.";
    case TOpCode::MUL: return "Attempt to multiply unrelated data types.";
    case TOpCode::DIV: return "Attempt to divide unrelated data types.";
    case TOpCode::MOD: return "Attempt to preform modulus on unrelated data types.";
    case TOpCode::BIT_OR: return "Attempt to preform bitwise or on unrelated data types.";
    case TOpCode::BIT_XOR: return "Attempt to preform bitwise xor on unrelated data types.";
    case TOpCode::BIT_AND: return "Attempt to preform bitwise and on unrelated data types.";
    case TOpCode::BIT_SHL: return "Attempt to preform bitwise shl on unrelated data types.";
    case TOpCode::BIT_SHR: return "Attempt to preform bitwise shr on unrelated data types.";
    case TOpCode::INC: return "Attempt to increment unrelated data types.";
    case TOpCode::DEC: return "Attempt to decrement unrelated data types.";
    case TOpCode::NEG: return "Attempt to negatate unrelated data types.";
    case TOpCode::ABS: return "Attempt to absolute unrelated data types.";
    default: return "Attempt to preform bitwise not on unrelated data types.";
    }
}

const char* ObjectOrderingError(uint8_t opcode)
{
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::IS_L: return "Less that operator can't be used with object values.";
    case TOpCode::IS_G: return "Greater that operator can't be used with object values.";
    case TOpCode::IS_LE: return "Less or equal that operator can't be used with object values.";
    default: return "Greater or equal that operator can't be used with object values.";
    }
}

// a := a op b for two numbers, or two texts added: the cases that cannot fail, done without
// balancing (an int a beside a float b becomes a float, as balancing makes it). False, with
// nothing changed, for any other operands.
__attribute__((always_inline)) inline bool QuickArithmetic(uint8_t opcode, TScriptValue& a, const TScriptValue& b)
{
    if (a.Is(TDataType::Int) && b.Is(TDataType::Int)) {
        a.ChangeInt(IntArithmetic(opcode, a.Int(), b.Int()));
    } else if (IsNumber(a) && IsNumber(b)) {
        if (a.Is(TDataType::Int)) a = TScriptValue::FromFloat(a.Int());
        a.ChangeFloat(FloatArithmetic(opcode, a.Float(), b.ToFloat()));
    } else if (opcode == static_cast<uint8_t>(TOpCode::ADD) && a.Is(TDataType::String) && b.Is(TDataType::String)) {
        a.AppendText(b.Text());
    } else {
        return false;
    }
    return true;
}

// ADD to BIT_SHR on operands of any kind; false when a's kind has no such operation.
bool Arithmetic(uint8_t opcode, TScriptValue& a, TScriptValue& b)
{
    BalanceTypes(a, b);
    switch (a.Kind()) {
    case TDataType::Int: a.ChangeInt(IntArithmetic(opcode, a.Int(), b.ToInt())); return true;
    case TDataType::Float: a.ChangeFloat(FloatArithmetic(opcode, a.Float(), b.ToFloat())); return true;
    case TDataType::String:
        if (opcode != static_cast<uint8_t>(TOpCode::ADD)) return false;
        if (b.Is(TDataType::String)) a.AppendText(b.Text());
        else a.AppendText(b.ToString());
        return true;
    default: return false;
    }
}

// INC, DEC, NEG, ABS and BIT_NOT; false for anything but a number.
bool Unary(uint8_t opcode, TScriptValue& a)
{
    if (a.Is(TDataType::Int)) {
        const int32_t n = a.Int();
        switch (static_cast<TOpCode>(opcode)) {
        case TOpCode::INC: a.ChangeInt(WrapAdd(n, 1)); break;
        case TOpCode::DEC: a.ChangeInt(WrapSub(n, 1)); break;
        case TOpCode::NEG: a.ChangeInt(WrapNeg(n)); break;
        case TOpCode::ABS: a.ChangeInt(n < 0 ? WrapNeg(n) : n); break;
        default: a.ChangeInt(~n); break;
        }
        return true;
    }
    if (!a.Is(TDataType::Float)) return false;
    const double x = a.Float();
    switch (static_cast<TOpCode>(opcode)) {
    case TOpCode::INC: a.ChangeFloat(x + 1.0); break;
    case TOpCode::DEC: a.ChangeFloat(x - 1.0); break;
    case TOpCode::NEG: a.ChangeFloat(-x); break;
    case TOpCode::ABS: a.ChangeFloat(std::fabs(x)); break;
    default: a.ChangeFloat(~FloatToScriptInt(x)); break;
    }
    return true;
}

// CMP: a number whose sign compares a with b (0 when equal).
int32_t Compare(TScriptValue& a, TScriptValue& b)
{
    BalanceTypes(a, b);
    switch (a.Kind()) {
    case TDataType::Float: return FloatToScriptInt(a.Float() - b.ToFloat());
    case TDataType::Int: return WrapSub(a.Int(), b.ToInt());
    case TDataType::String: return a.Text() == b.Text() ? 0 : 1;
    case TDataType::Object: return a.ObjectPointer() == b.ToObject().get() ? 0 : 1;
    default: return 0;
    }
}

// IS_EQ to IS_NE of two numbers or two texts, which cannot fail: 1 or 0, or -1 (nothing
// changed) for other operands.
__attribute__((always_inline)) inline int QuickRelation(uint8_t opcode, TScriptValue& a, const TScriptValue& b)
{
    if (a.Is(TDataType::Int) && b.Is(TDataType::Int)) return Ordered(opcode, Order(a.Int(), b.Int()));
    if (IsNumber(a) && IsNumber(b)) {
        if (a.Is(TDataType::Int)) a = TScriptValue::FromFloat(a.Int());
        return FloatRelation(opcode, a.Float(), b.ToFloat());
    }
    if (a.Is(TDataType::String) && b.Is(TDataType::String))
        return Ordered(opcode, CompareScriptText(a.Text(), b.Text()));
    return -1;
}

// The same for operands of any kind; -1 when objects are ordered, which is an error.
int Relation(uint8_t opcode, TScriptValue& a, TScriptValue& b)
{
    BalanceTypes(a, b);
    switch (a.Kind()) {
    case TDataType::Float:
    case TDataType::Int:
    case TDataType::String: return QuickRelation(opcode, a, b);
    case TDataType::Object:
        if (opcode == static_cast<uint8_t>(TOpCode::IS_EQ)) return a.ObjectPointer() == b.ToObject().get();
        if (opcode == static_cast<uint8_t>(TOpCode::IS_NE)) return a.ObjectPointer() != b.ToObject().get();
        return -1;
    default: return 0;
    }
}

// The list an enumeration walks, or the error when a holds none.
const TScriptList* EnumeratedList(const TScriptValue& a, const char*& error)
{
    if (!a.Is(TDataType::Object)) error = "Attempt to enumerate through non-list variable.";
    else if (!a.ObjectPointer()) error = "Attempt to enumerate through null object.";
    else if (const TScriptList* list = AsScriptList(a.ObjectPointer())) return list;
    else error = "Attempt to enumerate through non-list variable.";
    return nullptr;
}

const TScriptValue nullObject = TScriptValue::FromObject(nullptr);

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

// Steps that stand for instructions count them against the budget of the next check; a step
// that would reach past it runs as plain steps. The stack's top, frame and cells live in
// locals while the loop runs and go back to the stack before anything else may look at it:
// a transfer, a check, an error.
int32_t TScriptThread::Run(int64_t now, int64_t deadline)
{
    static const void* const handlers[] = {
        &&Load,   &&Store,      &&Move,      &&Push,         &&PushNull,  &&Pop,        &&Arithmetic_,
        &&Unary_, &&Compare_,   &&Jump,      &&JumpIf,       &&Relation_, &&Logic,      &&LogicalNot,
        &&EnumCount, &&EnumItem, &&Call,     &&Return,       &&Exit,      &&Pause_,     &&NoOperation,
        &&BadOperand, &&EndOfCode, &&Operand, &&OperandArithmetic, &&OperandCondition, &&Condition,
        &&PopArithmetic, &&Assign, &&Count,
    };
    static_assert(sizeof handlers / sizeof handlers[0] == static_cast<size_t>(TStepOp::Count) + 1);

    const TStep* const fast = Process->_code.Fast.data();
    const TStep* const plain = Process->_code.Plain.data();
    TScriptValue* const r = _registers.data();
    TScriptValue* const globals = Process->_globalHeap.data();
    TScriptValue* cells = nullptr;
    int32_t top = 0;
    int32_t frame = 0;
    int32_t capacity = 0;
    // Counted instructions left before the next check; at mark the counts were last added to
    // _instructionsExecuted, less the taken jumps since, which count for the checks only.
    int32_t budget = CheckWindow;
    int32_t mark = CheckWindow;
    int32_t taken = 0;
    int64_t clockSeen = now;
    int32_t transfersUnclocked = 0;
    const TStep* s = nullptr;

    const auto load = [&]() __attribute__((always_inline)) {
        cells = _stack.Stack.data();
        top = _stack.TopIndex;
        frame = _stack.FrameIndex;
        capacity = static_cast<int32_t>(_stack.Stack.size());
    };
    const auto store = [&]() __attribute__((always_inline)) { _stack.TopIndex = top; };
    const auto flush = [&]() __attribute__((always_inline)) {
        _instructionsExecuted += (mark - budget) - taken;
        mark = budget;
        taken = 0;
    };
    // The value a step reads or writes; null when a local lies outside the frame or a global
    // outside the globals.
    const auto cellOf = [&](const TStep* step) __attribute__((always_inline)) -> TScriptValue* {
        switch (step->Place) {
        case TPlace::Constant: return const_cast<TScriptValue*>(step->Constant);
        case TPlace::Local: {
            const auto cell = static_cast<uint32_t>(frame + step->Index);
            return cell < static_cast<uint32_t>(top) ? cells + cell : nullptr;
        }
        case TPlace::Global: return globals + step->Index;
        default: return nullptr;
        }
    };
    std::string failure;  // the error of a failing step

#define DISPATCH() goto* handlers[static_cast<uint8_t>(s->Op)]
#define NEXT()      \
    do {            \
        ++s;        \
        DISPATCH(); \
    } while (0)
#define COUNT(n)                                     \
    if (__builtin_expect(budget < (n), 0)) goto overflow; \
    budget -= (n);
#define JUMP(target)           \
    do {                       \
        ++taken;               \
        s = fast + (target);   \
        DISPATCH();            \
    } while (0)
#define SETTLE_FAILING_STEP()     \
    do {                          \
        _instructionPointer = s->At; \
        ++budget;                 \
        store();                  \
        flush();                  \
    } while (0)
#define FAIL(message)     \
    do {                  \
        failure = message; \
        goto fail;        \
    } while (0)
// A sequence that cannot go on quickly from its done-th instruction hands the rest to plain steps.
#define HAND_OVER(done)                          \
    do {                                         \
        budget += s->Length - (done);            \
        s = plain + s->At + (done);              \
        DISPATCH();                              \
    } while (0)
// A sequence done: on after it, or at the target of the JMP it took in.
#define SEQUENCE_DONE()     \
    do {                    \
        taken += s->Jumped; \
        s = fast + s->Next; \
        DISPATCH();         \
    } while (0)

    FireDueTimeouts();
    load();
    s = fast + _instructionPointer;
    DISPATCH();

Load: {
    COUNT(1);
    const TScriptValue* cell = cellOf(s);
    if (!cell) goto outside;
    r[s->A] = *cell;
    NEXT();
}
Store: {
    COUNT(1);
    TScriptValue* cell = cellOf(s);
    if (!cell) goto outside;
    *cell = r[s->A];
    NEXT();
}
Move:
    COUNT(1);
    r[s->A] = r[s->B];
    NEXT();
Push:
    COUNT(1);
    if (top >= capacity) goto grow;
    cells[top++] = r[s->A];
    NEXT();
PushNull:
    COUNT(1);
    if (top >= capacity) goto grow;
    cells[top++] = nullObject;
    NEXT();
Pop:
    COUNT(1);
    if (top <= 0) goto underflow;
    r[s->A] = cells[--top];
    NEXT();
Arithmetic_: {
    COUNT(1);
    TScriptValue& a = r[s->A];
    const TScriptValue& b = r[s->B];
    if (a.Is(TDataType::Int) && b.Is(TDataType::Int)) a.ChangeInt(IntArithmetic(s->Operation, a.Int(), b.Int()));
    else if (!Arithmetic(s->Operation, a, r[s->B])) FAIL(ArithmeticError(s->Operation));
    NEXT();
}
Unary_:
    COUNT(1);
    if (!Unary(s->Operation, r[s->A])) FAIL(ArithmeticError(s->Operation));
    NEXT();
Compare_: {
    COUNT(1);
    const int32_t result = Compare(r[s->A], r[s->B]);
    r[5].SetCompareResult(result);
    NEXT();
}
Jump:
    COUNT(1);
    JUMP(s->Target);
JumpIf:
    COUNT(1);
    if (JumpTaken(s->Operation, r[5].Int())) JUMP(s->Target);
    NEXT();
Relation_: {
    COUNT(1);
    if (top >= capacity) goto grow;
    const int holds = Relation(s->Operation, r[s->A], r[s->B]);
    if (holds < 0) FAIL(ObjectOrderingError(s->Operation));
    cells[top++] = TScriptValue::FromInt(holds);
    NEXT();
}
Logic: {
    COUNT(1);
    if (top >= capacity) goto grow;
    TScriptValue& a = r[s->A];
    TScriptValue& b = r[s->B];
    BalanceTypes(a, b);
    const bool holds = s->Operation == static_cast<uint8_t>(TOpCode::LOG_AND) ? a.IsTrue() && b.IsTrue()
                                                                           : a.IsTrue() || b.IsTrue();
    cells[top++] = TScriptValue::FromInt(holds ? 1 : 0);
    NEXT();
}
LogicalNot: {
    COUNT(1);
    TScriptValue& a = r[s->A];
    if (!IsNumber(a) && !a.Is(TDataType::String) && !a.Is(TDataType::Object))
        FAIL("Attempt to preform logical not operation on invalid data type.");
    a = TScriptValue::FromInt(a.IsTrue() ? 0 : 1);
    NEXT();
}
EnumCount: {
    COUNT(1);
    const char* error = nullptr;
    const TScriptList* list = EnumeratedList(r[s->A], error);
    if (!list) FAIL(error);
    r[s->B] = TScriptValue::FromInt(static_cast<int32_t>(list->Values.size()));
    NEXT();
}
EnumItem: {
    COUNT(1);
    const char* error = nullptr;
    const TScriptList* list = EnumeratedList(r[s->A], error);
    if (!list) FAIL(error);
    const int32_t position = r[s->B].Int();
    const auto count = static_cast<int32_t>(list->Values.size());
    if (position < 0 || position >= count)
        FAIL("List index " + std::to_string(position) + " is out of range (the list holds " + std::to_string(count) +
             ").");
    TScriptValue* cell = cellOf(s);
    if (!cell) goto outside;
    *cell = list->Values[static_cast<size_t>(position)];
    NEXT();
}

Call: {
    if (budget == 0) goto overflow;
    _instructionPointer = s->At + 1;
    store();
    flush();
    TCallSite& site = *s->Call;
    TFunctionSymbol& function = *site.Function;
    if (function.IsDeclared) {
        CallFunction(function);
    } else {
        const uint32_t generation = TVirtualMachine::RegistryGeneration();
        if (site.Generation != generation || !site.Native) {
            site.Native = TVirtualMachine::FindFunction(function.Identifier);
            site.Generation = generation;
        }
        CallNative(function, site.Native);
    }
    goto transfer;
}
Return:
    if (budget == 0) goto overflow;
    _instructionPointer = s->At;
    store();
    flush();
    if (ReturnFromFunction()) return 1;
    goto transfer;
Exit:
    if (budget == 0) goto overflow;
    _instructionPointer = s->At;
    store();
    flush();
    goto transfer;
Pause_:
    if (budget == 0) goto overflow;
    _instructionPointer = s->At;
    store();
    flush();
    Pause(r[s->A].Int());
    goto transfer;
NoOperation:
    COUNT(1);
    NEXT();
BadOperand:
    COUNT(1);
    FAIL("Instruction has an operand it cannot use.");
EndOfCode:
    COUNT(1);
    FAIL("Execution ran past the end of the script's code.");

Operand:
OperandArithmetic:
OperandCondition: {
    // PUSH A; LOAD A x; MOV B A; POP A: A is pushed and comes back, B gets x.
    COUNT(s->Length);
    const TScriptValue* x = cellOf(s);
    if (!x || top >= capacity) HAND_OVER(0);
    TScriptValue& a = r[s->A];
    TScriptValue& b = r[s->B];
    cells[top] = a;
    b = *x;
    if (s->Op == TStepOp::Operand) SEQUENCE_DONE();
    if (s->Op == TStepOp::OperandCondition) goto condition;
    if (!QuickArithmetic(s->Operation, a, b)) HAND_OVER(4);
    SEQUENCE_DONE();
}
PopArithmetic: {
    // MOV B A; POP A; A := A op B.
    COUNT(s->Length);
    if (top <= 0) HAND_OVER(0);
    TScriptValue& a = r[s->A];
    r[s->B] = a;
    a = cells[--top];
    if (!QuickArithmetic(s->Operation, a, r[s->B])) HAND_OVER(2);
    SEQUENCE_DONE();
}
Condition:
    COUNT(s->Length);
condition: {
    // IS_x A B; POP C; NULLIFY D; CMP C D; JMP_EQ: the relation's int pushed and popped into
    // C, compared with a float 0.0 in D.
    const int32_t before = s->Op == TStepOp::Condition ? 0 : 4;
    if (top >= capacity) HAND_OVER(before);
    const int holds = QuickRelation(s->Operation, r[s->A], r[s->B]);
    if (holds < 0) HAND_OVER(before);
    cells[top] = TScriptValue::FromInt(holds);
    r[s->D] = TScriptValue();
    // An int C against the float becomes a float; a C that is D is the float itself.
    const int32_t compared = s->C == s->D ? 0 : holds;
    if (s->C != s->D) r[s->C] = TScriptValue::FromFloat(holds);
    r[5].SetCompareResult(compared);
    if (compared == 0) {
        budget += s->Jumped;  // the JMP after the JMP_EQ is not reached
        JUMP(s->Target);
    }
    SEQUENCE_DONE();
}
Assign: {
    // PUSH A; LOAD A v; POP B; MOV A B; STORE A v: v, B and the pushed cell get A.
    COUNT(s->Length);
    TScriptValue* v = cellOf(s);
    if (!v || top >= capacity) HAND_OVER(0);
    const TScriptValue& a = r[s->A];
    cells[top] = a;
    r[s->B] = a;
    *v = a;
    SEQUENCE_DONE();
}
Count: {
    // LOAD A v; INC or DEC A; STORE A v.
    COUNT(s->Length);
    TScriptValue* v = cellOf(s);
    if (!v || !IsNumber(*v)) HAND_OVER(0);
    const bool up = s->Operation == static_cast<uint8_t>(TOpCode::INC);
    if (v->Is(TDataType::Int)) v->ChangeInt(up ? WrapAdd(v->Int(), 1) : WrapSub(v->Int(), 1));
    else v->ChangeFloat(up ? v->Float() + 1.0 : v->Float() - 1.0);
    r[s->A] = *v;
    SEQUENCE_DONE();
}

overflow:
    if (budget == 0) {
        // The check: the clock, then the due timeouts, whose calls go on top of this code.
        flush();
        budget = mark = CheckWindow;
        _instructionPointer = s->At;
        store();
        clockSeen = MilliSecs();
        if (clockSeen >= deadline) return 0;
        FireDueTimeouts();
        load();
        s = fast + _instructionPointer;
        DISPATCH();
    }
    // A sequence the next check falls inside runs one instruction at a time.
    s = plain + s->At;
    DISPATCH();

transfer:
    load();
    if (_isPaused || !_isRunning || clockSeen >= deadline) return 0;
    if (++transfersUnclocked == TransfersBetweenClockReads) {
        transfersUnclocked = 0;
        clockSeen = MilliSecs();
        if (clockSeen >= deadline) return 0;
    }
    if (_callStackDepth <= 0) return 0;
    s = fast + _instructionPointer;
    DISPATCH();

// The errors of a plain step, which does not count as executed.
fail:
    SETTLE_FAILING_STEP();
    Error(failure);
underflow:
    SETTLE_FAILING_STEP();
    _stack.Pop();  // raises the error
    __builtin_unreachable();
outside:
    SETTLE_FAILING_STEP();
    ResolveStackIndex(s->Index);  // raises the error
    __builtin_unreachable();
grow:
    // Growing may overflow the stack, an error of this instruction; else the step runs again.
    SETTLE_FAILING_STEP();
    _stack.Grow(static_cast<int64_t>(top) + 1);
    load();
    DISPATCH();

#undef DISPATCH
#undef NEXT
#undef COUNT
#undef JUMP
#undef FAIL
#undef SETTLE_FAILING_STEP
#undef HAND_OVER
#undef SEQUENCE_DONE
}
