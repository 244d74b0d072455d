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
    if (a.Is(TDataType::Int)) a.ChangeInt(IntUnary(opcode, a.Int()));
    else if (a.Is(TDataType::Float)) a.ChangeFloat(FloatUnary(opcode, a.Float()));
    else return false;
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

// IS_EQ to IS_NE: 1 or 0, or -1 when objects are ordered, which is an error.
int Relation(uint8_t opcode, TScriptValue& a, TScriptValue& b)
{
    BalanceTypes(a, b);
    switch (a.Kind()) {
    case TDataType::Float: return FloatRelation(opcode, a.Float(), b.ToFloat());
    case TDataType::Int: return Ordered(opcode, Order(a.Int(), b.ToInt()));
    case TDataType::String: return Ordered(opcode, CompareScriptText(a.Text(), b.Text()));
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
    if (const TScriptList* list = a.List()) return list;
    error = a.Is(TDataType::Object) && !a.ObjectPointer() ? "Attempt to enumerate through null object."
                                                         : "Attempt to enumerate through non-list variable.";
    return nullptr;
}

const TScriptValue nullObject = TScriptValue::FromObject(nullptr);

// What a run of a block did: where the code goes on, the stack's new top, the instructions
// it counted for the checks (-1 when it could not run) and the taken jumps among them.
struct TBlockRun {
    int32_t Next;
    int32_t Top;
    int32_t Counted;
    int32_t Taken;
};

// Runs straight code as its block's little program (straight_block.h), again while it loops to
// itself and budget (counted instructions before the next check) allows. It cannot run when
// the stack does not allow it (its locals must lie below every stack cell it touches, so none
// is both) or a value it reads first is no int.
TBlockRun RunBlock(const TStraightBlock& block, TScriptValue* r, TScriptValue* globals, TScriptValue* cells, int32_t top,
                   int32_t frame, int32_t capacity, int32_t budget)
{
    using TCode = TBlockOp::TCode;
    static const void* const operations[] = {
        &&IntOf,         &&IntConstant,      &&FloatConstant,    &&IntToFloat,      &&IntAdd,
        &&IntSub,        &&IntMul,           &&IntDiv,           &&IntMod,          &&IntOr,
        &&IntXor,        &&IntAnd,           &&IntShl,           &&IntShr,          &&IntIsEqual,
        &&IntIsLess,     &&IntIsGreater,     &&IntIsLessOrEqual, &&IntIsGreaterOrEqual, &&IntIsNotEqual,
        &&IntIncrement,  &&IntDecrement,     &&IntUnary,         &&IntNot,          &&FloatArithmetic_,
        &&FloatUnary_,   &&FloatRelation_,   &&FloatCompare,     &&FloatNot,        &&WriteCopy,
        &&WriteConstant, &&WriteInt,         &&WriteFloat,       &&WriteIntAsFloat, &&WriteCompare,
        &&Decide,        &&Carry,            &&Repeat,           &&BlockExit,
    };
    static_assert(sizeof operations / sizeof operations[0] == static_cast<size_t>(TCode::Exit) + 1);

    const int64_t lowestCell = static_cast<int64_t>(top) + block.LowestStack;
    if (lowestCell < 0 || top + block.HighestStack > capacity || frame + block.LowestLocal < 0 ||
        frame + block.HighestLocal >= lowestCell)
        return {0, 0, -1, 0};
    // The bases of its locations: registers, globals, the frame, the stack's top at the start.
    TScriptValue* const places[] = {r, globals, cells + frame, cells + top};
    int32_t ints[TStraightBlock::MaxTemporaries];
    double floats[TStraightBlock::MaxTemporaries];
    TBlockRun run{0, top + block.FinalDepth, 0, 0};
    bool firstRound = true;
    const TBlockOp* op = block.Ops.data();

#define NEXT_OPERATION() goto* operations[static_cast<uint8_t>((++op)->Code)]
#define INT(expression)                        \
    do {                                       \
        [[maybe_unused]] const int32_t left = ints[op->Left];   \
        [[maybe_unused]] const int32_t right = ints[op->Right]; \
        ints[op->Target] = (expression);       \
        NEXT_OPERATION();                      \
    } while (0)
#define FLOAT_TO(temporaries, expression)       \
    do {                                        \
        [[maybe_unused]] const double x = floats[op->Left];      \
        [[maybe_unused]] const double y = floats[op->Right];     \
        temporaries[op->Target] = (expression); \
        NEXT_OPERATION();                       \
    } while (0)
#define LOCATION() places[static_cast<int>(op->Place)][op->Index]
    goto* operations[static_cast<uint8_t>(op->Code)];

IntOf: {
    const TScriptValue& value = LOCATION();
    // A value of another kind than the decoding assumed: plain steps run the block, or after
    // rounds of a loop, the block again, which then finds it.
    if (!value.Is(TDataType::Int)) {
        if (firstRound) return {0, 0, -1, 0};
        return run;
    }
    ints[op->Target] = value.Int();
    NEXT_OPERATION();
}
IntConstant:
    ints[op->Target] = op->Value;
    NEXT_OPERATION();
FloatConstant:
    floats[op->Target] = block.FloatValues[op->Value];
    NEXT_OPERATION();
IntToFloat:
    floats[op->Target] = ints[op->Left];
    NEXT_OPERATION();
IntAdd: INT(WrapAdd(left, right));
IntSub: INT(WrapSub(left, right));
IntMul: INT(WrapMul(left, right));
IntDiv: INT(IntDivide(left, right));
IntMod: INT(IntRemainder(left, right));
IntOr: INT(left | right);
IntXor: INT(left ^ right);
IntAnd: INT(left & right);
IntShl: INT(IntArithmetic(static_cast<uint8_t>(TOpCode::BIT_SHL), left, right));
IntShr: INT(IntArithmetic(static_cast<uint8_t>(TOpCode::BIT_SHR), left, right));
IntIsEqual: INT(left == right);
IntIsLess: INT(left < right);
IntIsGreater: INT(left > right);
IntIsLessOrEqual: INT(left <= right);
IntIsGreaterOrEqual: INT(left >= right);
IntIsNotEqual: INT(left != right);
IntIncrement: INT(WrapAdd(left, 1));
IntDecrement: INT(WrapSub(left, 1));
IntUnary: INT(::IntUnary(op->Operation, left));
IntNot: INT(left == 0);
FloatArithmetic_: FLOAT_TO(floats, FloatArithmetic(op->Operation, x, y));
FloatUnary_: FLOAT_TO(floats, FloatUnary(op->Operation, x));
FloatRelation_: FLOAT_TO(ints, FloatRelation(op->Operation, x, y));
FloatCompare: FLOAT_TO(ints, FloatToScriptInt(x - y));
FloatNot: FLOAT_TO(ints, !(x != 0.0 && !std::isnan(x)));
WriteCopy:
    LOCATION() = places[static_cast<int>(op->SourcePlace)][op->Value];
    NEXT_OPERATION();
WriteConstant:
    LOCATION() = block.Constants[op->Value];
    NEXT_OPERATION();
WriteInt:
    LOCATION().SetInt(ints[op->Left]);
    NEXT_OPERATION();
WriteFloat:
    LOCATION().SetFloat(floats[op->Left]);
    NEXT_OPERATION();
WriteIntAsFloat:
    LOCATION().SetFloat(ints[op->Left]);
    NEXT_OPERATION();
WriteCompare:
    r[5].SetCompareResult(ints[op->Left]);
    NEXT_OPERATION();
Decide: {
    // A predictable loop's round: where it goes on is known before its writes.
    const bool jumps = block.End == TStraightBlock::TEnd::Jump ||
                       (block.End == TStraightBlock::TEnd::Branch && JumpTaken(block.BranchOpCode, ints[block.BranchTemporary]));
    run.Counted += block.Length;
    run.Taken += block.Jumps + jumps;
    run.Next = jumps ? block.Target : block.Otherwise;
    op = block.Ops.data() + (run.Next == block.Start && run.Counted + block.Length <= budget ? op->Value : op->Index);
    goto* operations[static_cast<uint8_t>(op->Code)];
}
Carry:
    ints[op->Target] = ints[op->Left];
    NEXT_OPERATION();
Repeat:
    op = block.Ops.data() + op->Value;
    goto* operations[static_cast<uint8_t>(op->Code)];
BlockExit:
    if (!block.PredictableLoop) {
        const bool jumps = block.End == TStraightBlock::TEnd::Jump ||
                           (block.End == TStraightBlock::TEnd::Branch && JumpTaken(block.BranchOpCode, r[5].Int()));
        run.Counted += block.Length;
        run.Taken += block.Jumps + jumps;
        run.Next = jumps ? block.Target : block.Otherwise;
        // A loop of the block alone goes round here while its values and the budget allow.
        if (run.Next == block.Start && block.FinalDepth == 0 && run.Counted + block.Length <= budget) {
            firstRound = false;
            op = block.Ops.data();
            goto* operations[static_cast<uint8_t>(op->Code)];
        }
    }
    return run;
#undef NEXT_OPERATION
#undef INT
#undef FLOAT_TO
#undef LOCATION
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

// Every step that stands for instructions counts them against the budget of the next check
// first; a block that would reach past it runs as plain steps. The stack's top, frame and cells
// live in locals while the loop runs and go back to the stack before anything else may look
// at it: a transfer, a check, an error.
int32_t TScriptThread::Run(int64_t now, int64_t deadline)
{
    static const void* const handlers[] = {
        &&LoadConstant, &&LoadLocal,  &&LoadGlobal,   &&StoreLocal,  &&StoreGlobal, &&Outside,
        &&Move,         &&Push,       &&PushNull,     &&Pop,         &&Arithmetic_, &&Unary_,
        &&Compare_,     &&Jump,       &&JumpIf,       &&Relation_,   &&Logic,       &&LogicalNot,
        &&EnumCount,    &&EnumItem,   &&Call,         &&Return,      &&Exit,        &&Pause_,
        &&NoOperation,  &&BadOperand, &&EndOfCode,    &&Block,
    };
    static_assert(sizeof handlers / sizeof handlers[0] == static_cast<size_t>(TStepOp::Block) + 1);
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
    std::string failure;  // the error of a failing step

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
    // A local's cell, null when it lies outside the frame.
    const auto local = [&](int32_t index) __attribute__((always_inline)) -> TScriptValue* {
        const auto cell = static_cast<uint32_t>(frame + index);
        return cell < static_cast<uint32_t>(top) ? cells + cell : nullptr;
    };

#define DISPATCH() goto* handlers[static_cast<uint8_t>(s->Op)]
#define NEXT()      \
    do {            \
        ++s;        \
        DISPATCH(); \
    } while (0)
#define COUNT()                                          \
    if (__builtin_expect(budget <= 0, 0)) goto overflow; \
    --budget;
#define JUMP(target)         \
    do {                     \
        ++taken;             \
        s = fast + (target); \
        DISPATCH();          \
    } while (0)
#define SETTLE_FAILING_STEP()        \
    do {                             \
        _instructionPointer = s->At; \
        ++budget;                    \
        store();                     \
        flush();                     \
    } while (0)
#define FAIL(message)      \
    do {                   \
        failure = message; \
        goto fail;         \
    } while (0)

    FireDueTimeouts();
    load();
    s = fast + _instructionPointer;
    DISPATCH();

LoadConstant:
    COUNT();
    r[s->A] = *s->Constant;
    NEXT();
LoadLocal: {
    COUNT();
    const TScriptValue* cell = local(s->Index);
    if (!cell) goto outside;
    r[s->A] = *cell;
    NEXT();
}
LoadGlobal:
    COUNT();
    r[s->A] = globals[s->Index];
    NEXT();
StoreLocal: {
    COUNT();
    TScriptValue* cell = local(s->Index);
    if (!cell) goto outside;
    *cell = r[s->A];
    NEXT();
}
StoreGlobal:
    COUNT();
    globals[s->Index] = r[s->A];
    NEXT();
Outside:
    COUNT();
    goto outside;
Move:
    COUNT();
    r[s->A] = r[s->B];
    NEXT();
Push:
    COUNT();
    if (top >= capacity) goto grow;
    cells[top++] = r[s->A];
    NEXT();
PushNull:
    COUNT();
    if (top >= capacity) goto grow;
    cells[top++] = nullObject;
    NEXT();
Pop:
    COUNT();
    if (top <= 0) goto underflow;
    r[s->A] = cells[--top];
    NEXT();
Arithmetic_: {
    COUNT();
    TScriptValue& a = r[s->A];
    const TScriptValue& b = r[s->B];
    if (a.Is(TDataType::Int) && b.Is(TDataType::Int)) a.ChangeInt(IntArithmetic(s->Operation, a.Int(), b.Int()));
    else if (!Arithmetic(s->Operation, a, r[s->B])) FAIL(ArithmeticError(s->Operation));
    NEXT();
}
Unary_:
    COUNT();
    if (!Unary(s->Operation, r[s->A])) FAIL(ArithmeticError(s->Operation));
    NEXT();
Compare_: {
    COUNT();
    const int32_t result = Compare(r[s->A], r[s->B]);
    r[5].SetCompareResult(result);
    NEXT();
}
Jump:
    COUNT();
    JUMP(s->Target);
JumpIf:
    COUNT();
    if (JumpTaken(s->Operation, r[5].Int())) JUMP(s->Target);
    NEXT();
Relation_: {
    COUNT();
    if (top >= capacity) goto grow;
    const int holds = Relation(s->Operation, r[s->A], r[s->B]);
    if (holds < 0) FAIL(ObjectOrderingError(s->Operation));
    cells[top++].SetInt(holds);
    NEXT();
}
Logic: {
    COUNT();
    if (top >= capacity) goto grow;
    TScriptValue& a = r[s->A];
    TScriptValue& b = r[s->B];
    BalanceTypes(a, b);
    const bool holds = s->Operation == static_cast<uint8_t>(TOpCode::LOG_AND) ? a.IsTrue() && b.IsTrue()
                                                                           : a.IsTrue() || b.IsTrue();
    cells[top++].SetInt(holds ? 1 : 0);
    NEXT();
}
LogicalNot: {
    COUNT();
    TScriptValue& a = r[s->A];
    if (!IsNumber(a) && !a.Is(TDataType::String) && !a.Is(TDataType::Object))
        FAIL("Attempt to preform logical not operation on invalid data type.");
    a.SetInt(a.IsTrue() ? 0 : 1);
    NEXT();
}
EnumCount: {
    COUNT();
    const char* error = nullptr;
    const TScriptList* list = EnumeratedList(r[s->A], error);
    if (!list) FAIL(error);
    r[s->B].SetInt(static_cast<int32_t>(list->Values.size()));
    NEXT();
}
EnumItem: {
    COUNT();
    const char* error = nullptr;
    const TScriptList* list = EnumeratedList(r[s->A], error);
    if (!list) FAIL(error);
    const int32_t position = r[s->B].Int();
    const auto count = static_cast<int32_t>(list->Values.size());
    if (position < 0 || position >= count)
        FAIL("List index " + std::to_string(position) + " is out of range (the list holds " + std::to_string(count) +
             ").");
    TScriptValue* cell = s->Place == TPlace::Local ? local(s->Index) : s->Place == TPlace::Global ? globals + s->Index : nullptr;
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
    COUNT();
    NEXT();
BadOperand:
    COUNT();
    FAIL("Instruction has an operand it cannot use.");
EndOfCode:
    COUNT();
    FAIL("Execution ran past the end of the script's code.");

Block: {
    const TStraightBlock& block = *s->Block;
    if (budget < block.Length) goto overflow;
    const TBlockRun run = RunBlock(block, r, globals, cells, top, frame, capacity, budget);
    if (run.Counted < 0) goto plainBlock;
    budget -= run.Counted;
    taken += run.Taken;
    top = run.Top;
    s = fast + run.Next;
    DISPATCH();
}
plainBlock:
    s = plain + s->At;
    DISPATCH();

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
    // A block the next check falls inside runs one instruction at a time.
    goto plainBlock;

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
}
