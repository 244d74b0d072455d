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
#include "world/entity_moves.h"

namespace {

// The clock and the due timeouts are looked at once per this many counted instructions.
constexpr int32_t CheckWindow = 1001;
// Reading the clock costs more than a call, so transfers look at it once per this many; a
// deadline once seen reached ends the run at the next transfer. A run given no time (0 ms)
// still ends at its first transfer, and any other overruns its budget by a few calls at most.
constexpr int32_t TransfersBetweenClockReads = 32;

bool IsNumber(const TScriptValue& value) { return value.Is(TDataType::Int) || value.Is(TDataType::Float); }

// The error of an arithmetic or unary opcode (ADD to BIT_SHR) on operands it cannot take.
std::string ArithmeticError(uint8_t opcode)
{
    static const char* const verbs[] = {"add", "subtract", "multiply", "divide", "increment", "decrement", "negatate",
                                        "absolute", "preform modulus on", "", "preform bitwise or on",
                                        "preform bitwise xor on", "preform bitwise and on", "preform bitwise not on",
                                        "preform bitwise shl on", "preform bitwise shr on"};
    return std::string("Attempt to ") + verbs[opcode - static_cast<uint8_t>(TOpCode::ADD)] + " unrelated data types.";
}

// The error of IS_L, IS_G, IS_LE or IS_GE on objects.
const char* ObjectOrderingError(uint8_t opcode)
{
    static const char* const errors[] = {"Less that", "Greater that", "Less or equal that", "Greater or equal that"};
    return errors[opcode - static_cast<uint8_t>(TOpCode::IS_L)];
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

// The error of an enumeration through a, which holds no list.
const char* EnumerationError(const TScriptValue& a)
{
    return a.Is(TDataType::Object) && !a.ObjectPointer() ? "Attempt to enumerate through null object."
                                                         : "Attempt to enumerate through non-list variable.";
}

const TScriptValue nullObject = TScriptValue::FromObject(nullptr);

}  // namespace

int32_t TScriptThread::Execute(int32_t ms)
{
    const TScriptVMTimingSection timing;
    // Its natives may place entities anywhere.
    const TUntoldMovesScope moves;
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
// first; a block that would reach past it meets the check at its start. The stack's top, frame and cells
// live in locals while the loop runs and go back to the stack before anything else may look
// at it: a transfer, a check, an error. A block's operations run in this same loop, on its
// temporaries and the bases of the locations it reads and writes.
int32_t TScriptThread::Run(int64_t now, int64_t deadline)
{
    static const void* const handlers[] = {
        &&LoadConstant, &&LoadLocal,  &&LoadGlobal, &&StoreLocal, &&StoreGlobal, &&Move,       &&Push,
        &&PushNull,     &&Pop,        &&Arithmetic_, &&Unary_,    &&Compare_,    &&Relation_,  &&LogicalNot,
        &&NoOperation,  &&Jump,       &&JumpIf,     &&Outside,    &&Logic,       &&EnumCount,  &&EnumItem,
        &&Call,         &&Return,     &&Exit,       &&Pause_,     &&BadOperand,  &&EndOfCode,  &&ReturnReleasing,
        &&Block,
    };
    static_assert(sizeof handlers / sizeof handlers[0] == static_cast<size_t>(TStepOp::Block) + 1);
    static const void* const operations[] = {
        &&IntOf,           &&IntConstant,       &&FloatConstant,    &&IntToFloat,
        // ADD to BIT_SHR in the order of the opcodes; opcode 12 has no instruction.
        &&IntAdd,          &&IntSub,            &&IntMul,           &&IntDiv,           &&IntIncrement,
        &&IntDecrement,    &&IntNegate,         &&IntAbsolute,      &&IntMod,           nullptr,
        &&IntOr,           &&IntXor,            &&IntAnd,           &&IntComplement,    &&IntShl,
        &&IntShr,
        &&IntIsEqual,      &&IntIsLess,         &&IntIsGreater,     &&IntIsLessOrEqual, &&IntIsGreaterOrEqual,
        &&IntIsNotEqual,   &&IntNot,            &&IntDivideByConstant_, &&IntRemainderByConstant_,
        &&FloatArithmetic_, &&FloatUnary_,      &&FloatRelation_,   &&FloatCompare,     &&FloatNot,
        &&WriteCopy,       &&WriteConstant,     &&WriteInt,         &&WriteFloat,       &&WriteIntAsFloat,
        &&WriteCompare,    &&Decide,            &&Repeat,           &&CallNative_,
        &&BlockExit,       &&Leave,
        &&ArgumentAt,      &&ArgumentConstant,  &&ArgumentInt,      &&ArgumentFloat,    &&ArgumentIntAsFloat,
        &&Shortcut_,       &&CallScript_,       &&ReturnAfter,      &&TextOf,           &&TextRelation,
        &&IntAddK,         &&IntSubK,           &&IntMulK,          &&IntDivK,          &&IntIncrementK,
        &&IntDecrementK,   &&IntNegateK,        &&IntAbsoluteK,     &&IntModK,          nullptr,
        &&IntOrK,          &&IntXorK,           &&IntAndK,          &&IntComplementK,   &&IntShlK,
        &&IntShrK,
        &&IntIsEqualK,     &&IntIsLessK,        &&IntIsGreaterK,    &&IntIsLessOrEqualK, &&IntIsGreaterOrEqualK,
        &&IntIsNotEqualK,  &&Branch,            &&WriteIntOverInt,  &&ListElement,      &&ListCount,
        &&RelationToIntConstant, &&WriteBalancedConstant, &&EnumCountOf, &&EnumItemOf,
        &&IntIsEqualKBranch, &&IntIsLessKBranch, &&IntIsGreaterKBranch, &&IntIsLessOrEqualKBranch,
        &&IntIsGreaterOrEqualKBranch, &&IntIsNotEqualKBranch,
        &&IntOfIsEqualKBranch, &&IntOfIsLessKBranch, &&IntOfIsGreaterKBranch, &&IntOfIsLessOrEqualKBranch,
        &&IntOfIsGreaterOrEqualKBranch, &&IntOfIsNotEqualKBranch,
        &&IntOfAddK, &&IntOfSubK, &&IntOfIncrement, &&IntOfDecrement, &&IntAddKWrite, &&IntSubKWrite,
        &&IntOfAdd, &&IntOfSub, &&IntOfMulK,
        &&WriteCompareExit, &&WriteCompareCallScript, &&WriteCompareReturnAfter,
        &&WriteIntExit, &&WriteIntCallScript, &&WriteIntReturnAfter, &&ReturnSkipping,
    };
    static_assert(sizeof operations / sizeof operations[0] == static_cast<size_t>(TBlockOp::TCode::ReturnSkipping) + 1);
    TDecodedCode& code = Process->_code;
    if (!code.Threaded) {
        // Each step and operation goes to its handler through its own address.
        for (const auto* steps : {&code.Fast, &code.Plain}) {
            for (const TStep& step : *steps) step.Handler = handlers[static_cast<uint8_t>(step.Op)];
        }
        for (const auto& block : code.Blocks) {
            if (!block) continue;
            for (const TBlockOp& op : block->Ops) op.Handler = operations[static_cast<uint8_t>(op.Code)];
        }
        code.Threaded = true;
    }
    const TStep* const fast = code.Fast.data();
    const TStep* const plain = code.Plain.data();
    const int32_t codeSize = code.Size();
    const uint8_t* const scratchReadAfterReturn = code.ScratchReadAfterReturn.data();
    TScriptValue* const r = _registers.data();
    TScriptValue* const globals = Process->_globalHeap.data();
    const auto globalCount = static_cast<int32_t>(Process->_globalHeap.size());
    TScriptValue* cells = nullptr;
    int32_t top = 0;
    int32_t frame = 0;
    int32_t capacity = 0;
    // Counted instructions left before the next check; at mark the counts were last added to
    // _instructionsExecuted, less the taken jumps since, which count for the checks only (each
    // takes one off the mark, which leaves one fewer variable to keep in a register).
    int32_t budget = CheckWindow;
    int32_t mark = CheckWindow;
    int64_t clockSeen = now;
    int32_t transfersUnclocked = 0;
    // The thread paused or stopped or the deadline seen reached: a return ends the run. Only a
    // transfer or a check (which fires timeouts) changes that, and each sets it again.
    bool ends = false;
    const TStep* s = nullptr;
    std::string failure;  // the error of a failing step
    bool clearsFrame = true;  // the returning step clears every cell of the frame
    // The running block: its operation, the stack's top when it started, and where it
    // goes on.
    const TStraightBlock* block = nullptr;
    const TBlockOp* o = nullptr;
    int32_t blockTop = 0;
    int32_t blockNext = 0;
    bool wentRound = false;  // a predictable loop went round, its later rounds' writes left out
    // Its shortcuts' results, the arguments of the next, and those made of its numbers.
    TScriptValue results[TStraightBlock::MaxResults];
    const TScriptValue* arguments[TStraightBlock::MaxShortcutArguments];
    TScriptValue numbers[TStraightBlock::MaxShortcutArguments];
    // The bases of its locations: registers, globals, the frame, the stack's top at the start,
    // the results.
    TScriptValue* places[] = {r, globals, nullptr, nullptr, results};
    int32_t ints[TStraightBlock::MaxTemporaries];
    double floats[TStraightBlock::MaxTemporaries];

    const auto load = [&]() __attribute__((always_inline)) {
        cells = _stack.Stack.data();
        top = _stack.TopIndex;
        frame = _stack.FrameIndex;
        capacity = static_cast<int32_t>(_stack.Stack.size());
    };
    const auto store = [&]() __attribute__((always_inline)) {
        _stack.TopIndex = top;
        _stack.FrameIndex = frame;
    };
    const auto flush = [&]() __attribute__((always_inline)) {
        _instructionsExecuted += mark - budget;
        mark = budget;
    };
    // A local's cell, null when it lies outside the frame.
    const auto local = [&](int32_t index) __attribute__((always_inline)) -> TScriptValue* {
        const auto cell = static_cast<uint32_t>(frame + index);
        return cell < static_cast<uint32_t>(top) ? cells + cell : nullptr;
    };
    // After a return, with the stack loaded: true when the run ends here. The clock is read at
    // the checks.
    const auto returnEnds = [&]() __attribute__((always_inline)) {
        return _isPaused || !_isRunning || clockSeen >= deadline || _callStackDepth <= 0;
    };
    // After a transfer: the same, the clock read now and then.
    const auto runEnds = [&]() __attribute__((always_inline)) {
        if (_isPaused || !_isRunning || clockSeen >= deadline) return true;
        if (++transfersUnclocked == TransfersBetweenClockReads) {
            transfersUnclocked = 0;
            clockSeen = MilliSecs();
            if (clockSeen >= deadline) return true;
        }
        return _callStackDepth <= 0;
    };
    // The CALL step's native, looked up again when the registry changed.
    const auto nativeOf = [&](const TStep& step) __attribute__((always_inline)) {
        TCallSite& site = *step.Call;
        const uint32_t generation = TVirtualMachine::RegistryGeneration();
        if (site.Generation != generation || !site.Native) {
            site.Native = TVirtualMachine::FindFunction(site.Function->Identifier);
            site.Generation = generation;
            const TNativeShortcut* shortcut = site.Native ? &site.Native->Shortcut : nullptr;
            site.Shortcut = shortcut && shortcut->Parameters == site.Function->ParameterCount &&
                                    shortcut->Parameters <= TStraightBlock::MaxShortcutArguments
                                ? shortcut->Run
                                : nullptr;
        }
        return site.Native;
    };
    const auto callNative = [&](const TStep& step) { CallNative(*step.Call->Function, nativeOf(step)); };
    // A block's shortcut operation may stand for its native's call: the run is not past its
    // deadline (which plain steps meet at the native call) and the native has the shortcut the
    // block was built with.
    const auto shortcutHolds = [&](const TBlockOp& op) __attribute__((always_inline)) {
        const TNativeFunction* native = nativeOf(plain[op.Index]);
        return clockSeen < deadline && native && native->Shortcut.Run == block->Shortcuts[op.Left];
    };

#define DISPATCH() goto* s->Handler
#define NEXT() do { ++s; DISPATCH(); } while (0)
#define COUNT() if (__builtin_expect(budget <= 0, 0)) goto overflow; else --budget
#define JUMP(target) do { --mark; s = fast + (target); DISPATCH(); } while (0)
// Before a transfer: the instruction pointer, the stack and the counts where others see them.
#define LEAVE_AT(instruction) do { _instructionPointer = (instruction); store(); flush(); } while (0)
// A plain step that fails does not count as executed.
#define SETTLE_FAILING_STEP() do { ++budget; LEAVE_AT(s->At); } while (0)
#define FAIL(message) do { failure = message; goto fail; } while (0)
#define NEXT_OPERATION() goto*(++o)->Handler
#define GO_TO(index) do { o = block->Ops.data() + (index); goto* o->Handler; } while (0)
#define INT(expression) do { [[maybe_unused]] const int32_t left = ints[o->Left], right = ints[o->Right]; ints[o->Target] = (expression); NEXT_OPERATION(); } while (0)
#define INT_K(expression) do { [[maybe_unused]] const int32_t left = ints[o->Left], right = o->Value; ints[o->Target] = (expression); NEXT_OPERATION(); } while (0)
#define FLOAT_TO(temporaries, expression) do { [[maybe_unused]] const double x = floats[o->Left], y = floats[o->Right]; temporaries[o->Target] = (expression); NEXT_OPERATION(); } while (0)
#define LOCATION() places[static_cast<int>(o->Place)][o->Index]

    FireDueTimeouts();
    ends = _isPaused || !_isRunning || clockSeen >= deadline;
    load();
    s = fast + _instructionPointer;
    DISPATCH();

LoadConstant: COUNT(); r[s->A] = *s->Constant; NEXT();
LoadLocal: {
    COUNT();
    const TScriptValue* cell = local(s->Index);
    if (!cell) goto outside;
    r[s->A] = *cell;
    NEXT();
}
LoadGlobal: COUNT(); r[s->A] = globals[s->Index]; NEXT();
StoreLocal: {
    COUNT();
    TScriptValue* cell = local(s->Index);
    if (!cell) goto outside;
    *cell = r[s->A];
    NEXT();
}
StoreGlobal: COUNT(); globals[s->Index] = r[s->A]; NEXT();
Outside: COUNT(); goto outside;
Move: COUNT(); r[s->A] = r[s->B]; NEXT();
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
    // An addition, the most frequent, without looking the operation up.
    if (a.Is(TDataType::Int) && b.Is(TDataType::Int))
        a.ChangeInt(s->Operation == static_cast<uint8_t>(TOpCode::ADD) ? WrapAdd(a.Int(), b.Int())
                                                                        : IntArithmetic(s->Operation, a.Int(), b.Int()));
    else if (!Arithmetic(s->Operation, a, r[s->B])) FAIL(ArithmeticError(s->Operation));
    NEXT();
}
Unary_:
    COUNT();
    if (!Unary(s->Operation, r[s->A])) FAIL(ArithmeticError(s->Operation));
    NEXT();
Compare_: {
    COUNT();
    // A condition compares a relation's int with the null value, a float 0.0, which makes the
    // int a float first: that and two ints inline.
    TScriptValue& a = r[s->A];
    const TScriptValue& b = r[s->B];
    int32_t result;
    if (a.Is(TDataType::Int) && b.Is(TDataType::Float)) {
        a.SetFloat(a.Int());
        result = FloatToScriptInt(a.Float() - b.Float());
    } else if (a.Is(TDataType::Int) && b.Is(TDataType::Int)) {
        result = WrapSub(a.Int(), b.Int());
    } else {
        result = Compare(a, r[s->B]);
    }
    r[5].SetCompareResult(result);
    NEXT();
}
Jump: COUNT(); JUMP(s->Target);
JumpIf:
    COUNT();
    if (JumpTaken(s->Operation, r[5].Int())) JUMP(s->Target);
    NEXT();
Relation_: {
    COUNT();
    if (top >= capacity) goto grow;
    const int holds = Relation(s->Operation, r[s->A], r[s->B]);
    if (holds < 0) FAIL(std::string(ObjectOrderingError(s->Operation)) + " operator can't be used with object values.");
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
    const TScriptList* list = r[s->A].List();
    if (!list) FAIL(EnumerationError(r[s->A]));
    r[s->B].SetInt(static_cast<int32_t>(list->Values.size()));
    NEXT();
}
EnumItem: {
    COUNT();
    const TScriptList* list = r[s->A].List();
    if (!list) FAIL(EnumerationError(r[s->A]));
    const int32_t position = r[s->B].Int();
    const auto count = static_cast<int32_t>(list->Values.size());
    if (position < 0 || position >= count)
        FAIL("List index " + std::to_string(position) + " is out of range (the list holds " + std::to_string(count) +
             ").");
    TScriptValue* cell = s->Index < 0 ? local(s->Index) : s->Index < globalCount ? globals + s->Index : nullptr;
    if (!cell) goto outside;
    *cell = list->Values[static_cast<size_t>(position)];
    NEXT();
}

// The call of a script function from its site. Without room for the frame and what its code's
// first block pushes, or the block's cells below the frame there, the call is made as a
// transfer; else the frame is pushed as CallFunction pushes it, on the loop's copy of the
// stack. Nothing since the last check or transfer could pause or stop the thread, and the frame
// settles all the first block's checks but the budget (the frame is the top). A macro, so a CALL
// step and a block ending in one each go on to the function's code from a jump of their own.
#define PUSH_FRAME(siteOfCall) do { \
    const TCallSite& site = (siteOfCall); \
    const int32_t frameSize = site.FrameSize; /* the locals and the marker */ \
    if (top < site.MinimumTop || static_cast<int64_t>(top) + site.Reach > capacity) { \
        LEAVE_AT(s->At + 1); \
        if (site.Function->IsDeclared) CallFunction(*site.Function); \
        else callNative(*s); \
        goto transfer; \
    } \
    r[4].Clear(); \
    TScriptValue* const returnCell = cells + top; \
    TScriptValue* const markerCell = returnCell + frameSize; \
    returnCell->Replace(TScriptValue::ReturnAddress(s->At + 1)); \
    for (TScriptValue* cell = returnCell + 1; cell != markerCell; ++cell) cell->Replace(TScriptValue()); \
    markerCell->Replace(TScriptValue::FrameMarker(TDataType::FrameMarker, site.Function, frame)); \
    frame = top = top + 1 + frameSize; \
    _callStack.push_back(site.Function); \
    ++_callStackDepth; \
    s = fast + site.EntryPoint; \
    if (clockSeen >= deadline) { \
        LEAVE_AT(site.EntryPoint); \
        return 0; \
    } \
    block = site.EntryBlock; \
    if (!block) DISPATCH(); \
    if (budget < site.EntryBudget) goto overflow; \
    blockTop = top; \
    wentRound = false; \
    places[2] = places[3] = cells + top; \
    o = site.EntryOperation; \
    goto* o->Handler; \
} while (0)
Call:
    if (budget == 0) goto overflow;
    PUSH_FRAME(*s->Call);
// The return from a frame of the function whose code it ends, as the last call pushed it.
#define RETURN_FROM_OWN_FRAME(markerCell, returnCell, parameters, returnTo) do { \
    frame = cells[markerCell].InstructionIndex(); \
    top = static_cast<int32_t>((returnCell) - (parameters)); \
    TScriptValue::ReleaseTextsAndObjects(cells + top, cells + (markerCell)); \
    _callStack.pop_back(); \
    const bool last = --_callStackDepth <= 0; \
    if (last && _timeouts.empty()) _isRunning = 0; \
    if (!_interrupted.empty()) RestoreInterruptedRegisters(markerCell); \
    s = fast + (returnTo); \
    if (last || ends) { \
        LEAVE_AT(returnTo); \
        return 0; \
    } \
    DISPATCH(); \
} while (0)
ReturnReleasing: {
    if (budget == 0) goto overflow;
    const TCallSite* const own = s->Call;
    if (!own) goto returnsReleasing;
    // The frame of its own function, as the last call pushed it; anything else is looked at in
    // full below.
    const int32_t markerCell = top - 1;
    const int64_t returnCell = static_cast<int64_t>(markerCell) - own->FrameSize;
    const int32_t parameters = own->Function->ParameterCount;
    if (returnCell < parameters || !cells[markerCell].Is(TDataType::FrameMarker) ||
        cells[markerCell].Symbol() != own->Function || _callStack.empty() || _callStack.back() != own->Function ||
        !cells[returnCell].Is(TDataType::ReturnAddress))
        goto returnsReleasing;
    const int32_t returnTo = cells[returnCell].InstructionIndex();
    if (static_cast<uint32_t>(returnTo) > static_cast<uint32_t>(codeSize)) goto returnsReleasing;
    RETURN_FROM_OWN_FRAME(markerCell, returnCell, parameters, returnTo);
}
Return:
    clearsFrame = true;
    goto returns;
returnsReleasing:
    clearsFrame = false;
returns: {
    // The marker popped, then the frame's locals, return address and arguments popped and
    // cleared, and the caller's frame and instruction back.
    if (budget == 0) goto overflow;
    if (top <= 0) goto corrupted;
    const int32_t markerCell = --top;
    const TScriptValue& marker = cells[markerCell];
    if (!marker.Is(TDataType::FrameMarker) && !marker.Is(TDataType::SyncBoundary)) goto corrupted;
    TSymbol* const symbol = marker.Symbol();
    // The function that made the last call is known to be one; any other symbol is asked.
    const bool lastCall = !_callStack.empty() && _callStack.back() == symbol;
    if (!symbol || (!lastCall && symbol->Kind() != TSymbolKind::Function)) goto corrupted;
    auto& function = static_cast<TFunctionSymbol&>(*symbol);
    const int64_t returnCell = static_cast<int64_t>(markerCell) - (static_cast<int64_t>(function.LocalDataSize) + 1);
    if (function.LocalDataSize < 0 || function.ParameterCount < 0 || returnCell < function.ParameterCount ||
        !cells[returnCell].Is(TDataType::ReturnAddress))
        goto corrupted;
    const int32_t returnTo = cells[returnCell].InstructionIndex();
    if (returnTo < 0 || returnTo > codeSize) goto corrupted;
    const bool synchronous = marker.Is(TDataType::SyncBoundary);
    frame = marker.InstructionIndex();
    top = static_cast<int32_t>(returnCell - function.ParameterCount);
    if (clearsFrame) {
        for (int32_t cell = markerCell - 1; cell >= top; --cell) cells[cell].Clear();
    } else {
        TScriptValue::ReleaseTextsAndObjects(cells + top, cells + markerCell);
    }
    if (lastCall) _callStack.pop_back();
    else ForgetCall(&function);
    if (--_callStackDepth <= 0 && _timeouts.empty()) _isRunning = 0;
    if (!_interrupted.empty()) RestoreInterruptedRegisters(markerCell);
    s = fast + returnTo;
    if (synchronous) {
        LEAVE_AT(returnTo);
        return 1;
    }
    if (returnEnds()) {
        LEAVE_AT(returnTo);
        return 0;
    }
    DISPATCH();
}
corrupted:
    LEAVE_AT(s->At);
    ThrowCorruptedStackError();
Exit:
    if (budget == 0) goto overflow;
    LEAVE_AT(s->At);  // not advancing: it runs again
    goto transfer;
Pause_:
    if (budget == 0) goto overflow;
    LEAVE_AT(s->At);  // not advancing: the pause over, it pauses again
    Pause(r[s->A].Int());
    goto transfer;
NoOperation: COUNT(); NEXT();
BadOperand: COUNT(); FAIL("Instruction has an operand it cannot use.");
EndOfCode: COUNT(); FAIL("Execution ran past the end of the script's code.");

Block: {
    block = s->Block;
    if (budget < block->Budget) goto overflow;
    // Its locals must lie below every stack cell it touches, so none is both.
    const int64_t lowestCell = static_cast<int64_t>(top) + block->LowestStack;
    if (lowestCell < 0 || top + block->HighestStack > capacity || frame + block->LowestLocal < 0 ||
        frame + block->HighestLocal >= lowestCell)
        goto plainBlock;
    blockTop = top;
    wentRound = false;
    places[2] = cells + frame;
    places[3] = cells + top;
    o = s->Operations;
    goto* o->Handler;
}
// A check that declines in a later round of a predictable loop: the last round's writes made,
// the block starts again, and its first round declines where this one did.
roundDeclined:
    blockNext = block->Start;
    GO_TO(block->AllWrites);
plainBlock: s = plain + s->At; DISPATCH();

IntOf:
    if (!LOCATION().Is(TDataType::Int)) goto declined;
    ints[o->Target] = LOCATION().Int();
    NEXT_OPERATION();
// Pairs as one step: the starting int or the relation goes on in a register to the operation
// or decision of the record after, which is stepped over.
#define INT_OF(left) \
    if (!LOCATION().Is(TDataType::Int)) goto declined; \
    const int32_t left = LOCATION().Int(); \
    ints[o->Target] = left; \
    ++o
#define DECIDE(holds) do { \
    const bool decided = (holds); \
    const TBlockOp& branch = o[1]; \
    ints[o->Target] = decided; \
    if (AmongOrders(branch.Operation, decided)) GO_TO(branch.Index); \
    o += 2; \
    goto* o->Handler; \
} while (0)
#define INT_RELATION(name, relation) \
    Int##name##KBranch: DECIDE(ints[o->Left] relation o->Value); \
    IntOf##name##KBranch: { INT_OF(left); DECIDE(left relation o->Value); }
INT_RELATION(IsEqual, ==)
INT_RELATION(IsLess, <)
INT_RELATION(IsGreater, >)
INT_RELATION(IsLessOrEqual, <=)
INT_RELATION(IsGreaterOrEqual, >=)
INT_RELATION(IsNotEqual, !=)
#undef INT_RELATION
#undef DECIDE
IntOfAddK: { INT_OF(left); ints[o->Target] = WrapAdd(left, o->Value); NEXT_OPERATION(); }
IntOfSubK: { INT_OF(left); ints[o->Target] = WrapSub(left, o->Value); NEXT_OPERATION(); }
IntOfIncrement: { INT_OF(left); ints[o->Target] = WrapAdd(left, 1); NEXT_OPERATION(); }
IntOfDecrement: { INT_OF(left); ints[o->Target] = WrapSub(left, 1); NEXT_OPERATION(); }
IntOfAdd: { INT_OF(left); ints[o->Target] = WrapAdd(left, ints[o->Right]); NEXT_OPERATION(); }
IntOfSub: { INT_OF(left); ints[o->Target] = WrapSub(left, ints[o->Right]); NEXT_OPERATION(); }
IntOfMulK: { INT_OF(left); ints[o->Target] = WrapMul(left, o->Value); NEXT_OPERATION(); }
#undef INT_OF
#define INT_WRITTEN(expression) do { \
    const int32_t made = (expression); \
    ints[o->Target] = made; \
    ++o; \
    LOCATION().SetInt(made); \
    NEXT_OPERATION(); \
} while (0)
IntAddKWrite: INT_WRITTEN(WrapAdd(ints[o->Left], o->Value));
IntSubKWrite: INT_WRITTEN(WrapSub(ints[o->Left], o->Value));
#undef INT_WRITTEN
TextOf:
    if (!LOCATION().Is(TDataType::String)) goto declined;
    NEXT_OPERATION();
TextRelation: {
    const std::string_view text = LOCATION().Text();
    const std::string_view constant = block->Constants[o->Value].Text();
    ints[o->Target] = Ordered(o->Operation, o->Left ? CompareScriptText(constant, text) : CompareScriptText(text, constant));
    NEXT_OPERATION();
}
RelationToIntConstant: {
    // As a relation balances its operands; the constant's register takes the form it gives.
    const TScriptValue& value = LOCATION();
    const int32_t constant = block->Constants[o->Next].Int();
    int holds;
    int32_t form = 0;
    if (value.Is(TDataType::Int)) {
        holds = Ordered(o->Operation, o->Left ? Order(constant, value.Int()) : Order(value.Int(), constant));
    } else if (value.Is(TDataType::String)) {
        const std::string_view digits = block->Constants[o->Next + 1].Text();
        holds = Ordered(o->Operation, o->Left ? CompareScriptText(digits, value.Text()) : CompareScriptText(value.Text(), digits));
        form = 1;
    } else if (value.Is(TDataType::Float)) {
        holds = o->Left ? FloatRelation(o->Operation, constant, value.Float()) : FloatRelation(o->Operation, value.Float(), constant);
        form = o->Left ? 2 : 0;
    } else {
        goto declined;
    }
    ints[o->Target] = holds;
    ints[o->Target + 1] = form;
    NEXT_OPERATION();
}
WriteBalancedConstant:
    LOCATION() = block->Constants[o->Value + ints[o->Left]];
    NEXT_OPERATION();
IntConstant: INT(o->Value);
FloatConstant: FLOAT_TO(floats, block->Constants[o->Value].Float());
IntToFloat: FLOAT_TO(floats, ints[o->Left]);
// Each int operation twice: on two temporaries, and on a temporary and the constant it carries.
#define INT_OPERATION(name, expression) name: INT(expression); name##K: INT_K(expression);
INT_OPERATION(IntAdd, WrapAdd(left, right))
INT_OPERATION(IntSub, WrapSub(left, right))
INT_OPERATION(IntMul, WrapMul(left, right))
INT_OPERATION(IntDiv, IntDivide(left, right))
INT_OPERATION(IntIncrement, WrapAdd(left, 1))
INT_OPERATION(IntDecrement, WrapSub(left, 1))
INT_OPERATION(IntNegate, WrapNeg(left))
INT_OPERATION(IntAbsolute, IntUnary(static_cast<uint8_t>(TOpCode::ABS), left))
INT_OPERATION(IntMod, IntRemainder(left, right))
INT_OPERATION(IntOr, left | right)
INT_OPERATION(IntXor, left ^ right)
INT_OPERATION(IntAnd, left & right)
INT_OPERATION(IntComplement, ~left)
INT_OPERATION(IntShl, IntArithmetic(static_cast<uint8_t>(TOpCode::BIT_SHL), left, right))
INT_OPERATION(IntShr, IntArithmetic(static_cast<uint8_t>(TOpCode::BIT_SHR), left, right))
INT_OPERATION(IntIsEqual, left == right)
INT_OPERATION(IntIsLess, left < right)
INT_OPERATION(IntIsGreater, left > right)
INT_OPERATION(IntIsLessOrEqual, left <= right)
INT_OPERATION(IntIsGreaterOrEqual, left >= right)
INT_OPERATION(IntIsNotEqual, left != right)
#undef INT_OPERATION
IntNot: INT(left == 0);
IntDivideByConstant_: INT(IntDivideByConstant(left, o->Value, block->Multipliers[o->Index]));
IntRemainderByConstant_: INT(IntRemainderByConstant(left, o->Value, block->Multipliers[o->Index]));
FloatArithmetic_: FLOAT_TO(floats, FloatArithmetic(o->Operation, x, y));
FloatUnary_: FLOAT_TO(floats, FloatUnary(o->Operation, x));
FloatRelation_: FLOAT_TO(ints, FloatRelation(o->Operation, x, y));
FloatCompare: FLOAT_TO(ints, FloatToScriptInt(x - y));
FloatNot: FLOAT_TO(ints, !(x != 0.0 && !std::isnan(x)));
WriteCopy:
    LOCATION() = places[static_cast<int>(o->SourcePlace)][o->Value];
    NEXT_OPERATION();
WriteConstant:
    LOCATION() = block->Constants[o->Value];
    NEXT_OPERATION();
WriteInt:
    LOCATION().SetInt(ints[o->Left]);
    NEXT_OPERATION();
WriteIntOverInt:
    LOCATION().SetIntOverInt(ints[o->Left]);
    NEXT_OPERATION();
WriteFloat:
    LOCATION().SetFloat(floats[o->Left]);
    NEXT_OPERATION();
WriteIntAsFloat:
    LOCATION().SetFloat(ints[o->Left]);
    NEXT_OPERATION();
WriteCompare:
    r[5].SetCompareResult(ints[o->Left]);
    NEXT_OPERATION();
// The last write and the exit after it as one step.
WriteCompareExit: r[5].SetCompareResult(ints[o->Left]); ++o; goto BlockExit;
WriteCompareCallScript: r[5].SetCompareResult(ints[o->Left]); ++o; goto CallScript_;
WriteCompareReturnAfter: r[5].SetCompareResult(ints[o->Left]); ++o; goto ReturnAfter;
WriteIntExit: LOCATION().SetInt(ints[o->Left]); ++o; goto BlockExit;
WriteIntCallScript: LOCATION().SetInt(ints[o->Left]); ++o; goto CallScript_;
WriteIntReturnAfter: LOCATION().SetInt(ints[o->Left]); ++o; goto ReturnAfter;
ReturnSkipping: {
    // The return made at once, its dead writes left out. Not at a check, which comes before
    // the return, nor where the return ends the run or gives interrupted code its registers
    // back: the writes run, then the return.
    const TBlockOp& exit = o[o->Left];
    const TCallSite* const own = fast[exit.Index].Call;
    if (budget == exit.Value || ends || _callStackDepth <= 1 || !_interrupted.empty() || !own) NEXT_OPERATION();
    // The frame as ReturnReleasing finds it whole.
    const int32_t marker = blockTop + exit.Right - 1;
    const int64_t returnCell = static_cast<int64_t>(marker) - own->FrameSize;
    if (returnCell < own->Function->ParameterCount || !cells[marker].Is(TDataType::FrameMarker) ||
        cells[marker].Symbol() != own->Function || _callStack.empty() || _callStack.back() != own->Function ||
        !cells[returnCell].Is(TDataType::ReturnAddress))
        NEXT_OPERATION();
    // The code it goes back to writes the scratch registers first, and the locals lie between
    // the return address and the marker, which the return pops.
    const int32_t to = cells[returnCell].InstructionIndex();
    if (static_cast<uint32_t>(to) > static_cast<uint32_t>(codeSize) || (scratchReadAfterReturn[to] & o->Operation) != 0 ||
        (o->Index <= o->Next && (frame + static_cast<int64_t>(o->Index) <= returnCell ||
                                 frame + static_cast<int64_t>(o->Next) >= marker)))
        NEXT_OPERATION();
    budget -= exit.Value;
    mark -= exit.Left;
    RETURN_FROM_OWN_FRAME(marker, returnCell, own->Function->ParameterCount, to);
}
Decide: {
    // A predictable loop's round: where it goes on is known before its writes.
    budget -= block->Length;
    mark -= block->Jumps;
    if (AmongOrders(block->JumpOrders, block->BranchTemporary < 0 ? 0 : ints[block->BranchTemporary])) {
        --mark;
        blockNext = block->Target;
    } else {
        blockNext = block->Otherwise;
    }
    if (blockNext == block->Start && budget >= block->Budget) {
        wentRound = true;
        GO_TO(o->Value);
    }
    GO_TO(o->Index);
}
Repeat:
    for (const auto& [next, now] : block->Carries) ints[next] = ints[now];
    GO_TO(o->Value);
CallNative_: {
    // Everything the native may look at is written; its errors name the instruction after.
    budget -= o->Value;
    mark -= o->Left;
    const TStep& step = plain[o->Index];
    TNativeFunction* const native = nativeOf(step);
    // A native's shortcut sees nothing but its arguments and the result: no call to make, but
    // for a run past its deadline, which ends after the call.
    const auto shortcut = step.Call->Shortcut;
    if (shortcut && clockSeen < deadline) {
        const int32_t count = step.Call->Function->ParameterCount;
        const TScriptValue* const first = cells + blockTop + o->Target - count;
        switch (count) {
        case 4: arguments[3] = first + 3; [[fallthrough]];
        case 3: arguments[2] = first + 2; [[fallthrough]];
        case 2: arguments[1] = first + 1; [[fallthrough]];
        case 1: arguments[0] = first; break;
        default: break;
        }
        if (shortcut(arguments, r[4])) NEXT_OPERATION();
    }
    top = blockTop + o->Target;
    // No operation of a block moves the frame: it is the block's own.
    const int32_t blockFrame = frame;
    LEAVE_AT(step.At + 1);
    CallNative(*step.Call->Function, native);
    load();
    if (runEnds()) return 0;
    ends = false;
    // A native that ran script code on this thread may have left the stack otherwise.
    if (top != blockTop + o->Right || frame != blockFrame) {
        s = fast + _instructionPointer;
        DISPATCH();
    }
    places[2] = cells + frame;
    places[3] = cells + blockTop;
    NEXT_OPERATION();
}
BlockExit: {
    budget -= o->Value;
    mark -= o->Left;
    // Branches, not selections: the processor goes on at the predicted next step at once.
    if (AmongOrders(o->Operation, r[5].Int())) {
        --mark;
        blockNext = o->Next;
    } else {
        blockNext = o->Index;
    }
    top = blockTop + o->Right;
    // A loop of the block alone goes round here while the budget allows.
    if (blockNext == block->Start && o->Right == 0 && budget >= block->Budget) GO_TO(0);
    s = fast + blockNext;
    DISPATCH();
}
Leave:
    top = blockTop + block->FinalDepth;
    s = fast + blockNext;
    DISPATCH();
Branch:
    if (AmongOrders(o->Operation, ints[o->Left])) GO_TO(o->Index);
    NEXT_OPERATION();
CallScript_:
    budget -= o->Value;
    mark -= o->Left;
    top = blockTop + o->Right;
    s = fast + o->Index;
    // With no budget left the check comes first, as for the CALL's own step.
    if (budget == 0) goto overflow;
    PUSH_FRAME(*o->Call);
ReturnAfter:
    budget -= o->Value;
    mark -= o->Left;
    top = blockTop + o->Right;
    s = fast + o->Index;
    DISPATCH();
ArgumentAt:
    arguments[o->Target] = &places[static_cast<int>(o->SourcePlace)][o->Value];
    NEXT_OPERATION();
ArgumentConstant:
    arguments[o->Target] = &block->Constants[o->Value];
    NEXT_OPERATION();
ArgumentInt:
    numbers[o->Target].SetInt(ints[o->Left]);
    arguments[o->Target] = &numbers[o->Target];
    NEXT_OPERATION();
ArgumentFloat:
    numbers[o->Target].SetFloat(floats[o->Left]);
    arguments[o->Target] = &numbers[o->Target];
    NEXT_OPERATION();
ArgumentIntAsFloat:
    numbers[o->Target].SetFloat(ints[o->Left]);
    arguments[o->Target] = &numbers[o->Target];
    NEXT_OPERATION();
Shortcut_:
    if (shortcutHolds(*o) && block->Shortcuts[o->Left](arguments, results[o->Target])) NEXT_OPERATION();
    goto declined;
ListElement: {
    // The shortcut's own reading, as it declines where it does.
    const TScriptList* list = places[static_cast<int>(o->SourcePlace)][o->Next].List();
    const int32_t index = ints[o->Operation];
    if (shortcutHolds(*o) && list && static_cast<uint32_t>(index) < list->Values.size()) {
        results[o->Target] = list->Values[static_cast<uint32_t>(index)];
        NEXT_OPERATION();
    }
    goto declined;
}
ListCount: {
    const TScriptList* list = places[static_cast<int>(o->SourcePlace)][o->Next].List();
    if (shortcutHolds(*o) && list) {
        results[o->Target].SetInt(static_cast<int32_t>(list->Values.size()));
        NEXT_OPERATION();
    }
    goto declined;
}
EnumCountOf: {
    const TScriptList* list = places[static_cast<int>(o->SourcePlace)][o->Next].List();
    if (!list) goto declined;
    ints[o->Target] = static_cast<int32_t>(list->Values.size());
    NEXT_OPERATION();
}
EnumItemOf: {
    const TScriptList* list = places[static_cast<int>(o->SourcePlace)][o->Next].List();
    const int32_t index = ints[o->Operation];
    if (!list || static_cast<uint32_t>(index) >= list->Values.size()) goto declined;
    results[o->Target] = list->Values[static_cast<uint32_t>(index)];
    NEXT_OPERATION();
}
declined:
    // A value of another kind than the decoding assumed, or a shortcut or an enumeration's read
    // that declines: nothing of the segment is written yet and neither changes anything, so
    // plain steps run it all again from where the values were last all written, and raise its
    // error, or call the native, as a plain step does.
    if (wentRound) goto roundDeclined;
    s = plain + o->Value;
    top = blockTop + o->Right;
    DISPATCH();

overflow:
    // A block the next check falls inside meets it at its start instead, and then runs whole:
    // the checks come a little earlier, never further apart than the window.
    if (budget < CheckWindow) {
        // The check: the clock, then the due timeouts, whose calls go on top of this code.
        flush();
        budget = mark = CheckWindow;
        _instructionPointer = s->At;
        store();
        clockSeen = MilliSecs();
        if (clockSeen >= deadline) return 0;
        FireDueTimeouts();
        ends = _isPaused || !_isRunning;
        load();
        s = fast + _instructionPointer;
        DISPATCH();
    }
    // One longer than the window runs one instruction at a time.
    goto plainBlock;

transfer:
    load();
    if (runEnds()) return 0;
    ends = false;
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

#undef RETURN_FROM_OWN_FRAME
#undef PUSH_FRAME
#undef NEXT_OPERATION
#undef GO_TO
#undef INT
#undef INT_K
#undef FLOAT_TO
#undef LOCATION
#undef DISPATCH
#undef NEXT
#undef COUNT
#undef JUMP
#undef FAIL
#undef SETTLE_FAILING_STEP
#undef LEAVE_AT
}
