// Whatever the decoder runs faster than one instruction at a time must leave exactly what plain
// single steps leave: every register (after an error, registers 4 and 5), stack cell below the
// top (nothing reads those above it before a push writes them) and global, kind and payload, the stack top, the instruction count at every native call and
// any error. A check may come earlier, at a block's start, but never later or further apart
// than the window; timeouts, which checks run, count what they did where the code never looks. Random programs built from the sequences the compiler emits (operands, operations
// on them, conditions, assignments, counting up, moves with pops, calls of natives and their
// results related to int constants, each now and then followed by a JMP, calls of a script
// function that reads its unwritten locals and its argument, if it takes one, may go on with
// straight code of its own and mostly returns a value worked out through a local, whose
// caller may move on at once a register it left) and from single instructions, over values of every kind, run
// once as decoded and once as plain steps. Natives queue timeouts that fall due inside loops.
#include "script/compiler.h"
#include "script/natives/native_library.h"
#include "script/script_arithmetic.h"
#include "script/script_list.h"
#include "support/temp_dir.h"
#include "vm_test_support.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>

namespace {

constexpr int32_t Globals = 3;
constexpr int32_t LoopCounter = Globals;  // a global the random code leaves alone
constexpr int32_t ListGlobal = Globals + 1;  // holds a list; the random code only reads it
constexpr int32_t TimeoutsRun = Globals + 2;  // how many timeouts ran; only they touch it
// The instructions a timeout's run counts: it loads, counts up and stores TimeoutsRun.
constexpr int64_t TimeoutLength = 3;
constexpr int32_t GlobalCount = Globals + 3;
// The checks come at least once per this many counted instructions.
constexpr int64_t CheckWindow = 1001;
constexpr int32_t Locals = 3;

const TOpCode ArithmeticOpCodes[] = {TOpCode::ADD,    TOpCode::SUB,     TOpCode::MUL,     TOpCode::DIV,
                                     TOpCode::MOD,    TOpCode::BIT_OR,  TOpCode::BIT_XOR, TOpCode::BIT_AND,
                                     TOpCode::BIT_SHL, TOpCode::BIT_SHR};
const TOpCode Relations[] = {TOpCode::IS_EQ, TOpCode::IS_L, TOpCode::IS_G, TOpCode::IS_LE, TOpCode::IS_GE, TOpCode::IS_NE};

// Natives the random code calls, and how many arguments each takes: one that reads its
// arguments as ints, one that changes a register and a global behind the code's back, one
// that fails on a 7, one that starts a script function on top of the calling code, one
// that queues a function as a timeout due at once, which the next check fires, one that
// returns an int as its digits (as Instr returns a position), and one with a pure shortcut,
// which straight code runs among its operations while it has ints; and the list natives whose
// reads straight code makes itself.
struct TTestNative {
    const char* Name;
    int32_t Parameters;
};
const TTestNative TestNatives[] = {{"FastPathSum", 2}, {"FastPathTouch", 1}, {"FastPathFail", 1}, {"FastPathInterrupt", 0},
                                  {"FastPathTimeout", 0}, {"FastPathDigits", 1}, {"FastPathPick", 2}, {"ListAtIndex", 2},
                                  {"CountList", 1}};

// The instruction count each native call saw, in the order of the calls, less the
// instructions of the timeouts run before it: a check may come earlier than plain steps'.
std::vector<int64_t> countsAtNativeCalls;
int64_t timeoutsQueued = 0;
bool timeoutsCounted = false;  // the running program is a random one, which counts its timeouts

// The instructions the thread counted, less those of the timeouts it ran.
int64_t CountBesideTimeouts(const TScriptThread& thread)
{
    const int64_t runs = timeoutsCounted ? thread.Process->_globalHeap[TimeoutsRun].Int() : 0;
    return thread._instructionsExecuted - runs * TimeoutLength;
}

// Objects shared by both runs, so object values compare equal across them.
const std::shared_ptr<TObject>& SharedObject()
{
    static const auto object = std::make_shared<TObject>();
    return object;
}

// A list of elements of several kinds, which the random code only reads.
const std::shared_ptr<TScriptList>& SharedList()
{
    static const auto list = [] {
        auto made = std::make_shared<TScriptList>();
        for (const TScriptValue& element : {TScriptValue::FromInt(5), TScriptValue::FromText("abc"),
                                            TScriptValue::FromFloat(0.5), TScriptValue::FromInt(-1)})
            made->Values.push_back(element);
        return made;
    }();
    return list;
}

// Counts the loop counter down and goes back to loop while it is above 0, then returns.
void EmitLoopEnd(TScriptBuilder& b, int32_t loop)
{
    b.Emit(TOpCode::LOAD, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::DEC, {R(0)});
    b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
    b.Emit(TOpCode::CMP, {R(0), R(1)});
    b.Emit(TOpCode::JMP_G, {J(loop)});
    b.Emit(TOpCode::RETURN);
}

class TRandomProgram {
public:
    explicit TRandomProgram(uint32_t seed) : random_(seed) {}

    std::shared_ptr<TCompiledScript> Build()
    {
        TScriptBuilder b(GlobalCount);
        Declare(b);
        b.Emit(TOpCode::RETURN);
        b.Function("Straight", Locals, 0);
        // Now and then the code starts by popping into its own frame: marker and locals.
        if (Pick(3) == 0) {
            const int32_t below = 1 + static_cast<int32_t>(Pick(Locals + 1));
            for (int32_t i = 0; i < below; ++i) b.Emit(TOpCode::POP, {AnyRegister()});
            depth_ = -below;
        }
        // Straight code, a JMP over a skipped EXIT into more, a branch to the end, then more.
        EmitBody(b);
        const int32_t jump = b.Emit(TOpCode::JMP, {J(0)});
        b.Emit(TOpCode::EXIT);
        b.Script->_instructions[jump].Operands[0] = J(b.Here());
        EmitBody(b);
        static const TOpCode branches[] = {TOpCode::JMP_EQ, TOpCode::JMP_NE, TOpCode::JMP_L,
                                           TOpCode::JMP_G,  TOpCode::JMP_JE, TOpCode::JMP_GE};
        const int32_t branch = b.Emit(branches[Pick(6)], {J(0)});
        EmitBody(b);
        b.Script->_instructions[branch].Operands[0] = J(b.Here());
        // Balanced pushes let most programs return without a corrupted frame.
        for (; depth_ > 0; --depth_) b.Emit(TOpCode::POP, {R(0)});
        for (; depth_ < 0; ++depth_) b.Emit(TOpCode::PUSH, {R(0)});
        b.Emit(TOpCode::RETURN);
        EmitInterrupting(b);
        EmitTimed(b);
        EmitReader(b);
        return b.Script;
    }

    // Random code run as a loop body many times, across deadline checks; with intsOnly, code
    // that loads no floats or texts, which mostly keeps its values ints round after round; with
    // shortcutsOnly too, code that calls only natives with pure shortcuts, reading the list at
    // an index that moves with the loop, so a loop known before its writes meets elements that
    // are no ints, or an index past the end, in later rounds.
    std::shared_ptr<TCompiledScript> BuildLoop(bool intsOnly = false, bool shortcutsOnly = false)
    {
        intsOnly_ = intsOnly || shortcutsOnly;
        shortcutsOnly_ = shortcutsOnly;
        TScriptBuilder b(GlobalCount);
        Declare(b);
        b.Emit(TOpCode::RETURN);
        b.Function("Straight", Locals, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(static_cast<int32_t>(20 + Pick(100)))});
        b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
        const int32_t loop = b.Here();
        const int32_t depth = depth_;
        // Each round calls the reader: its returns meet the code after them round after round.
        if (!intsOnly_) EmitReaderCall(b);
        EmitBody(b);
        // The body leaves the stack as it found it, so the loop can run as one block.
        for (; depth_ > depth; --depth_) b.Emit(TOpCode::POP, {AnyRegister()});
        for (; depth_ < depth; ++depth_) b.Emit(TOpCode::PUSH, {AnyRegister()});
        EmitLoopEnd(b, loop);
        EmitInterrupting(b);
        EmitTimed(b);
        EmitReader(b);
        return b.Script;
    }

    // A value of a random kind, mostly ints.
    TScriptValue Value()
    {
        static const int32_t ints[] = {0, 1, -1, 2, 7, 1000, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
        static const double floats[] = {0.0, 0.5, 1.5, -2.5, std::nan("")};
        static const char* const texts[] = {"", "3", "abc"};
        switch (Pick(15)) {
        case 0:
        case 1: return TScriptValue::FromFloat(floats[Pick(5)]);
        case 2: return TScriptValue::FromText(texts[Pick(3)]);
        case 3: return TScriptValue::FromObject(Pick(2) == 0 ? SharedObject() : nullptr);
        case 4: return TScriptValue::Cleared();
        case 5: return TScriptValue::FromObject(SharedList());
        default: return TScriptValue::FromInt(ints[Pick(8)]);
        }
    }

    uint32_t Pick(uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random_); }

private:
    std::mt19937 random_;
    int32_t depth_ = 0;
    const TStringSymbol* literal_ = nullptr;
    bool intsOnly_ = false;
    bool shortcutsOnly_ = false;
    std::vector<int32_t> pendingJumps_;  // condition jumps to the end of the current body
    std::vector<const TFunctionSymbol*> natives_;
    TFunctionSymbol* reader_ = nullptr;
    bool inReader_ = false;  // the reader's own code calls no reader

    void Declare(TScriptBuilder& b)
    {
        literal_ = &b.Literal("abc");
        for (const TTestNative& native : TestNatives) natives_.push_back(&b.Native(native.Name, native.Parameters));
        reader_ = &b.Function("Reader", Locals, static_cast<int32_t>(Pick(2)));
    }

    // The function FastPathInterrupt starts: it changes a global and a register and returns.
    static void EmitInterrupting(TScriptBuilder& b)
    {
        b.Function("Interrupting", 0, 0);
        b.Emit(TOpCode::LOAD_INT, {R(1), I(3)});
        b.Emit(TOpCode::STORE, {R(1), V(2)});
        b.Emit(TOpCode::RETURN);
    }

    // The function FastPathTimeout queues: it counts its runs where nothing else looks, so
    // checks that come earlier than plain steps' leave the same state; it changes a register,
    // which the code it interrupts gets back.
    static void EmitTimed(TScriptBuilder& b)
    {
        b.Function("Timed", 0, 0);
        b.Emit(TOpCode::LOAD, {R(1), V(TimeoutsRun)});
        b.Emit(TOpCode::INC, {R(1)});
        b.Emit(TOpCode::STORE, {R(1), V(TimeoutsRun)});
        b.Emit(TOpCode::RETURN);
    }

    // The function the code calls now and then (a loop of any values, each round): it copies
    // one of its locals, which nothing wrote, into a global, and its argument (below its
    // return address) into another, then mostly goes on with straight code, which makes its
    // first block longer, and mostly returns a value it worked out.
    void EmitReader(TScriptBuilder& b)
    {
        reader_->EntryPoint = b.Here();
        b.Emit(TOpCode::LOAD, {R(3), V(-2 - static_cast<int32_t>(Pick(Locals)))});
        b.Emit(TOpCode::STORE, {R(3), V(2)});
        if (reader_->ParameterCount > 0) {
            b.Emit(TOpCode::LOAD, {R(2), V(-Locals - 3)});
            b.Emit(TOpCode::STORE, {R(2), V(1)});
        }
        if (Pick(3) != 0) {
            const int32_t callerDepth = depth_;
            depth_ = 0;
            inReader_ = true;
            EmitBody(b);
            inReader_ = false;
            for (; depth_ > 0; --depth_) b.Emit(TOpCode::POP, {AnyRegister()});
            for (; depth_ < 0; ++depth_) b.Emit(TOpCode::PUSH, {AnyRegister()});
            depth_ = callerDepth;
        }
        if (Pick(3) != 0) {
            // A value worked out and returned, as the compiler emits `l = g + k; Return l - j`
            // (either sign): a local and the scratch registers written ahead of the return's
            // move, which a return may leave out where the caller reads none of them.
            const TRuntimeValue local = V(-2 - static_cast<int32_t>(Pick(Locals)));
            EmitWorkedOut(b, V(static_cast<int32_t>(Pick(Globals))));
            b.Emit(TOpCode::STORE, {R(0), local});
            EmitWorkedOut(b, local);
            b.Emit(TOpCode::MOV, {R(4), R(0)});
        }
        b.Emit(TOpCode::RETURN);
    }

    // `v - k` or `v + k` into register 0, as the compiler emits it.
    void EmitWorkedOut(TScriptBuilder& b, const TRuntimeValue& variable)
    {
        b.Emit(TOpCode::LOAD, {R(0), variable});
        b.Emit(TOpCode::PUSH, {R(0)});
        b.Emit(TOpCode::LOAD_INT, {R(0), I(static_cast<int32_t>(Pick(3)))});
        b.Emit(TOpCode::MOV, {R(1), R(0)});
        b.Emit(TOpCode::POP, {R(0)});
        b.Emit(Pick(2) == 0 ? TOpCode::SUB : TOpCode::ADD, {R(0), R(1)});
    }

    // Its argument any register, or worked out as the compiler emits `Reader(v - k)` (or `+`);
    // now and then a register the reader may have left moved on at once, which a return made
    // ahead of its writes must see read.
    void EmitReaderCall(TScriptBuilder& b)
    {
        for (int32_t i = 0; i < reader_->ParameterCount; ++i) {
            if (Pick(2) == 0) {
                EmitWorkedOut(b, AnyVariable());
                b.Emit(TOpCode::PUSH, {R(0)});
            } else {
                b.Emit(TOpCode::PUSH, {AnyRegister()});
            }
        }
        b.Emit(TOpCode::CALL, {b.Y(*reader_)});
        if (Pick(3) != 0) {
            const TRuntimeValue moved = AnyRegister();
            b.Emit(TOpCode::MOV, {moved, AnyRegister()});
            b.Emit(TOpCode::STORE, {moved, AnyVariable()});
            EmitWorkedOut(b, AnyVariable());
            b.Emit(TOpCode::STORE, {R(0), AnyVariable()});
        }
    }

    // A native's arguments pushed, then its CALL, which pops them; with used, what it returned
    // now and then used as the compiler does.
    void EmitNativeCall(TScriptBuilder& b, bool used = true)
    {
        // The natives with pure shortcuts come last.
        constexpr uint32_t shortcuts = 3;
        const size_t which = shortcutsOnly_ ? natives_.size() - 1 - Pick(shortcuts) : Pick(static_cast<uint32_t>(natives_.size()));
        if (TestNatives[which].Name == std::string_view("ListAtIndex") ||
            TestNatives[which].Name == std::string_view("CountList")) {
            EmitListArguments(b, TestNatives[which].Parameters);
        } else {
            for (int32_t i = 0; i < TestNatives[which].Parameters; ++i) b.Emit(TOpCode::PUSH, {AnyRegister()});
        }
        b.Emit(TOpCode::CALL, {b.Y(*natives_[which])});
        if (used && Pick(2) == 0) b.Emit(TOpCode::MOV, {AnyRegister(), R(4)});
    }

    // A step of an enumeration as the compiler emits it: the list's count, the position
    // compared with it, the item at the position into a variable. Mostly of the list, at a
    // position that may lie past its end, into a local; now and then of any variable, into a
    // global.
    void EmitEnumeration(TScriptBuilder& b)
    {
        const TRuntimeValue list = AnyRegister();
        const TRuntimeValue count = AnyRegister();
        const TRuntimeValue position = AnyRegister();
        b.Emit(TOpCode::LOAD, {list, Pick(4) != 0 ? V(ListGlobal) : AnyVariable()});
        b.Emit(TOpCode::ENUM_CNT, {list, count});
        if (Pick(2) == 0) b.Emit(TOpCode::LOAD_INT, {position, I(static_cast<int32_t>(Pick(6)) - 1)});
        else b.Emit(TOpCode::LOAD, {position, AnyVariable()});
        b.Emit(TOpCode::CMP, {position, count});
        b.Emit(TOpCode::ENUM_ITM, {list, position, Pick(4) != 0 ? V(-2 - static_cast<int32_t>(Pick(Locals))) : V(0)});
    }

    // What a native returned related to an int constant, as the compiler emits `Native() > k`
    // and `k < Native()`: the result may be a number, a text or anything else.
    void EmitReturnedRelation(TScriptBuilder& b)
    {
        const TRuntimeValue a = AnyRegister();
        const TRuntimeValue other = AnyRegister();
        const TRuntimeValue constant = I(static_cast<int32_t>(Pick(12)) - 2);
        if (Pick(2) == 0) {
            EmitNativeCall(b, false);
            b.Emit(TOpCode::PUSH, {R(4)});
            b.Emit(TOpCode::LOAD_INT, {a, constant});
            b.Emit(TOpCode::MOV, {other, a});
        } else {
            b.Emit(TOpCode::LOAD_INT, {a, constant});
            b.Emit(TOpCode::PUSH, {a});
            EmitNativeCall(b, false);
            b.Emit(TOpCode::MOV, {other, R(4)});
        }
        b.Emit(TOpCode::POP, {a});
        if (!intsOnly_) {
            EmitCondition(b, a, other);
            return;
        }
        b.Emit(Relations[Pick(6)], {a, other});
        b.Emit(TOpCode::POP, {AnyRegister()});
    }

    // Mostly the list, and an index that is a constant, an int worked out or any register.
    void EmitListArguments(TScriptBuilder& b, int32_t parameters)
    {
        const TRuntimeValue list = AnyRegister();
        if (Pick(4) != 0) b.Emit(TOpCode::LOAD, {list, V(ListGlobal)});
        b.Emit(TOpCode::PUSH, {list});
        if (parameters < 2) return;
        const TRuntimeValue index = AnyRegister();
        const uint32_t way = Pick(shortcutsOnly_ ? 4 : 3);
        if (way < 2) b.Emit(TOpCode::LOAD_INT, {index, I(static_cast<int32_t>(Pick(6)) - 1)});
        if (way == 1) b.Emit(TOpCode::INC, {index});
        if (way == 3) {
            // The loop's counter, at most 5 on: the last rounds run through the list and past it.
            const TRuntimeValue five = AnyRegister();
            b.Emit(TOpCode::LOAD, {index, V(LoopCounter)});
            b.Emit(TOpCode::LOAD_INT, {five, I(5)});
            b.Emit(TOpCode::MOD, {index, five});
        }
        b.Emit(TOpCode::PUSH, {index});
    }

    TRuntimeValue AnyRegister()
    {
        // Register 5 too, now and then, as CMP writes it.
        return R(Pick(8) == 0 ? 5 : static_cast<int32_t>(Pick(3)));
    }

    TRuntimeValue AnyVariable()
    {
        // Mostly locals and globals in range; rarely one outside, whose error must stay. The
        // frame's own marker (-1) and return address are cells too.
        if (Pick(40) == 0) return V(Pick(2) == 0 ? GlobalCount : -40);
        return Pick(2) == 0 ? V(static_cast<int32_t>(Pick(Globals))) : V(-1 - static_cast<int32_t>(Pick(Locals + 1)));
    }

    void EmitBody(TScriptBuilder& b)
    {
        const uint32_t length = shortcutsOnly_ ? 2 + Pick(8) : 4 + Pick(24);
        if (shortcutsOnly_) EmitNativeCall(b);
        for (uint32_t i = 0; i < length; ++i) {
            if (Pick(2) == 0) EmitOne(b);
            else EmitSequence(b);
        }
        for (int32_t jump : pendingJumps_) b.Script->_instructions[jump].Operands[0] = J(b.Here());
        pendingJumps_.clear();
    }

    // The sequences the compiler emits for operands, conditions, counting up and operations.
    void EmitSequence(TScriptBuilder& b)
    {
        const TRuntimeValue a = AnyRegister();
        const TRuntimeValue other = AnyRegister();
        switch (Pick(7)) {
        case 0:
        case 1: {
            // An operand: PUSH a; LOAD_INT or LOAD a; MOV other a; POP a; then maybe the
            // operation on the two, or a condition on them.
            b.Emit(TOpCode::PUSH, {a});
            EmitLoad(b, a);
            b.Emit(TOpCode::MOV, {other, a});
            b.Emit(TOpCode::POP, {a});
            if (Pick(3) == 0 || intsOnly_) b.Emit(ArithmeticOpCodes[Pick(10)], {a, other});
            else if (Pick(2) == 0) EmitCondition(b, a, other);
            MaybeJumpOn(b);
            break;
        }
        case 2: {
            // An assignment: PUSH a; LOAD a v; POP other; MOV a other; STORE a v (now and then
            // without the STORE, or storing elsewhere).
            const TRuntimeValue variable = AnyVariable();
            b.Emit(TOpCode::PUSH, {a});
            b.Emit(TOpCode::LOAD, {a, variable});
            b.Emit(TOpCode::POP, {other});
            b.Emit(TOpCode::MOV, {a, other});
            if (Pick(4) != 0) b.Emit(TOpCode::STORE, {a, Pick(4) == 0 ? AnyVariable() : variable});
            MaybeJumpOn(b);
            break;
        }
        case 3:
            // A condition, which an ints-only loop body leaves out to stay one straight block.
            if (!intsOnly_) EmitCondition(b, a, other);
            break;
        case 4: {
            // Counting a variable up (or down), sometimes followed by a jump on.
            const TRuntimeValue variable = AnyVariable();
            b.Emit(TOpCode::LOAD, {a, variable});
            b.Emit(Pick(4) == 0 ? TOpCode::DEC : TOpCode::INC, {a});
            b.Emit(TOpCode::STORE, {a, variable});
            MaybeJumpOn(b);
            break;
        }
        default:
            // Two operands brought together: MOV a other; POP c; maybe the operation c a.
            b.Emit(TOpCode::MOV, {a, other});
            {
                const TRuntimeValue popped = AnyRegister();
                b.Emit(TOpCode::POP, {popped});
                --depth_;
                if (Pick(2) == 0) b.Emit(ArithmeticOpCodes[Pick(10)], {popped, a});
            }
            MaybeJumpOn(b);
            break;
        }
    }

    // A load of any kind into a register: an int, a float, a text or a variable.
    void EmitLoad(TScriptBuilder& b, const TRuntimeValue& target)
    {
        switch (intsOnly_ ? Pick(2) * 3 : Pick(5)) {
        case 0: b.Emit(TOpCode::LOAD_INT, {target, I(static_cast<int32_t>(Pick(20)) - 5)}); break;
        case 1: b.Emit(TOpCode::LOAD_FLOAT, {target, F(Pick(2) == 0 ? 0.5 : 2.0)}); break;
        case 2: b.Emit(TOpCode::LOAD_STR, {target, b.Y(*literal_)}); break;
        default: b.Emit(TOpCode::LOAD, {target, AnyVariable()}); break;
        }
    }

    // Now and then a JMP on to the next instruction, which a sequence before it takes in.
    void MaybeJumpOn(TScriptBuilder& b)
    {
        if (Pick(3) == 0) b.Emit(TOpCode::JMP, {J(b.Here() + 1)});
    }

    // A condition: IS_x a other; POP c; NULLIFY d; CMP c d; JMP_EQ to the body's end.
    void EmitCondition(TScriptBuilder& b, const TRuntimeValue& a, const TRuntimeValue& other)
    {
        const TRuntimeValue popped = AnyRegister();
        const TRuntimeValue zero = Pick(4) == 0 ? popped : AnyRegister();
        b.Emit(Relations[Pick(6)], {a, other});
        b.Emit(TOpCode::POP, {popped});
        b.Emit(TOpCode::NULLIFY, {zero, I(1)});
        b.Emit(TOpCode::CMP, {popped, zero});
        pendingJumps_.push_back(b.Emit(TOpCode::JMP_EQ, {J(0)}));
        MaybeJumpOn(b);
    }

    void EmitOne(TScriptBuilder& b)
    {
        switch (Pick(18)) {
        case 0: b.Emit(TOpCode::LOAD, {AnyRegister(), AnyVariable()}); break;
        case 1: b.Emit(TOpCode::STORE, {AnyRegister(), AnyVariable()}); break;
        case 2: b.Emit(TOpCode::MOV, {AnyRegister(), AnyRegister()}); break;
        case 3: b.Emit(TOpCode::LOAD_INT, {AnyRegister(), I(static_cast<int32_t>(Pick(2000)) - 1000)}); break;
        case 4: EmitLoad(b, AnyRegister()); break;
        case 5:
            b.Emit(TOpCode::PUSH, {AnyRegister()});
            ++depth_;
            break;
        case 6:
            // Now and then below what the code pushed, into the frame's own cells.
            if (depth_ > 0 || Pick(6) == 0) {
                b.Emit(TOpCode::POP, {AnyRegister()});
                --depth_;
            }
            break;
        case 7: b.Emit(intsOnly_ ? TOpCode::LOAD_INT : TOpCode::NULLIFY, {AnyRegister(), I(1)}); break;
        case 8:
        case 9: b.Emit(ArithmeticOpCodes[Pick(10)], {AnyRegister(), AnyRegister()}); break;
        case 10: b.Emit(Pick(2) == 0 ? TOpCode::INC : TOpCode::DEC, {AnyRegister()}); break;
        case 11:
            b.Emit(Relations[Pick(6)], {AnyRegister(), AnyRegister()});
            ++depth_;
            break;
        case 12:
        case 13: b.Emit(TOpCode::CMP, {AnyRegister(), AnyRegister()}); break;
        case 14: EmitNativeCall(b); break;
        case 15:
            if (shortcutsOnly_) EmitNativeCall(b);
            else EmitReturnedRelation(b);
            break;
        case 16:
            // Not in an ints-only loop body, which stays one straight block.
            if (!intsOnly_ && !inReader_) EmitReaderCall(b);
            break;
        default:
            if (Pick(2) == 0) b.Emit(static_cast<TOpCode>(12));
            else EmitEnumeration(b);
            break;
        }
    }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What differs between two values, kind and payload and the int slot beside a float.
std::string Difference(const TScriptValue& a, const TScriptValue& b)
{
    if (a.Kind() != b.Kind()) return "kind";
    switch (a.Kind()) {
    case TDataType::String: return a.Text() == b.Text() ? "" : "text";
    case TDataType::Object: return a.ObjectPointer() == b.ObjectPointer() ? "" : "object";
    case TDataType::FrameMarker:
    case TDataType::SyncBoundary:
        return a.Int() == b.Int() && a.Symbol() == b.Symbol() ? "" : "frame";
    default:
        if (a.Int() == b.Int() && SameBits(a.Float(), b.Float())) return "";
        return "payload: int " + std::to_string(a.Int()) + " against " + std::to_string(b.Int()) + ", float " +
               std::to_string(a.Float()) + " against " + std::to_string(b.Float());
    }
}

struct TOutcome {
    std::string Error;
    std::vector<int64_t> CountAtEachRunsEnd;  // a run given no time ends at the first deadline check
    std::vector<int64_t> CountAtEachNativeCall;
    int64_t TimeoutsQueued = 0;
    std::shared_ptr<TScriptThread> Thread;
    std::shared_ptr<TScriptProcess> Process;
};

// Runs the script's "Straight" from starting values made of seed, in runs given no time, or
// for an even seed in runs given all the time (the clock stands still), which go on after a
// native call.
TOutcome RunProgram(const std::shared_ptr<TCompiledScript>& script, bool fastPaths, uint32_t seed)
{
    countsAtNativeCalls.clear();
    timeoutsQueued = 0;
    TOutcome outcome;
    outcome.Process = ProcessDecoded(script, fastPaths);
    // The same starting values on both sides: globals, registers and the cells the frame takes.
    TRandomProgram values(seed * 7919u + 1u);
    auto& globals = outcome.Process->_globalHeap;
    timeoutsCounted = globals.size() == GlobalCount;
    for (size_t i = 0; i < globals.size(); ++i)
        globals[i] = timeoutsCounted && i == TimeoutsRun ? TScriptValue::FromInt(0) : values.Value();
    outcome.Thread = outcome.Process->CreateThread();
    for (auto& cell : outcome.Thread->_stack.Stack) cell = values.Value();
    for (auto& value : outcome.Thread->_registers) value = values.Value();
    if (outcome.Process->_globalHeap.size() > ListGlobal)
        outcome.Process->_globalHeap[ListGlobal] = TScriptValue::FromObject(SharedList());
    outcome.Thread->Invoke("Straight", 1);
    outcome.Error = ErrorOf([&] {
        while (outcome.Thread->_callStackDepth > 0) {
            outcome.Thread->Execute(seed % 2 == 0 ? -1 : 0);
            outcome.CountAtEachRunsEnd.push_back(outcome.Thread->_instructionsExecuted);
        }
    });
    outcome.CountAtEachNativeCall = countsAtNativeCalls;
    outcome.TimeoutsQueued = timeoutsQueued;
    return outcome;
}

// Runs the script both ways from the same starting values and compares every end state.
void ExpectFastPathsRunAsPlainSteps(const std::shared_ptr<TCompiledScript>& script, uint32_t seed)
{
    const TOutcome fast = RunProgram(script, true, seed);
    const TOutcome plain = RunProgram(script, false, seed);
    EXPECT_EQ(fast.Error, plain.Error);
    const TScriptThread& a = *fast.Thread;
    const TScriptThread& b = *plain.Thread;
    // A block the next check falls inside meets it at its start, so the checks may come
    // earlier than plain steps' (where runs given no time end, and queued timeouts run), but
    // never further apart than the window; every queued timeout ran or waits, and what the
    // code counted beside the timeouts is the same at every native call and at the end.
    const bool givenNoTime = seed % 2 != 0;
    for (const TOutcome* outcome : {&fast, &plain}) {
        int64_t runStart = 0;
        for (const int64_t count : outcome->CountAtEachRunsEnd) {
            if (givenNoTime) {
                EXPECT_LE(count - runStart, CheckWindow) << (outcome == &fast ? "fast" : "plain");
            }
            runStart = count;
        }
        if (timeoutsCounted) {
            EXPECT_EQ(outcome->Process->_globalHeap[TimeoutsRun].Int() + static_cast<int64_t>(outcome->Thread->_timeouts.size()),
                      outcome->TimeoutsQueued);
        }
    }
    // From the same start a look comes no later than plain steps' (counting taken jumps, which
    // the instruction count leaves out, the window allows no more).
    if (givenNoTime && !fast.CountAtEachRunsEnd.empty() && !plain.CountAtEachRunsEnd.empty()) {
        EXPECT_LE(fast.CountAtEachRunsEnd.front(), plain.CountAtEachRunsEnd.front());
    }
    EXPECT_EQ(fast.CountAtEachNativeCall, plain.CountAtEachNativeCall);
    EXPECT_EQ(CountBesideTimeouts(a), CountBesideTimeouts(b));
    EXPECT_EQ(a._instructionPointer, b._instructionPointer);
    EXPECT_EQ(a._stack.TopIndex, b._stack.TopIndex);
    ASSERT_EQ(a._stack.Stack.size(), b._stack.Stack.size());
    ASSERT_LE(a._stack.TopIndex, static_cast<int32_t>(a._stack.Stack.size()));
    for (size_t i = 0; i < static_cast<size_t>(a._stack.TopIndex); ++i)
        EXPECT_EQ(Difference(a._stack.Stack[i], b._stack.Stack[i]), "") << "stack cell " << i;
    // Scratch registers 0 to 3 that code goes on to write before reading are left unwritten
    // at a block's end, so they may differ where an error stopped the code before that write.
    const size_t compared = fast.Error.empty() ? 0 : 4;
    for (size_t i = compared; i < a._registers.size(); ++i)
        EXPECT_EQ(Difference(a._registers[i], b._registers[i]), "") << "register " << i;
    // The timeouts' own count is compared above.
    for (size_t i = 0; i < fast.Process->_globalHeap.size(); ++i) {
        if (timeoutsCounted && i == TimeoutsRun) continue;
        EXPECT_EQ(Difference(fast.Process->_globalHeap[i], plain.Process->_globalHeap[i]), "") << "global " << i;
    }
    TVirtualMachine::DestroyProcess(fast.Process.get());
    TVirtualMachine::DestroyProcess(plain.Process.get());
}

// Runs "Straight" on a fresh process with fast paths and again as plain steps: prepare sets the
// globals it starts from, and check looks at the globals each run left.
void RunStraightBothWays(const std::shared_ptr<TCompiledScript>& script,
                         const std::function<void(std::vector<TScriptValue>&)>& prepare,
                         const std::function<void(const std::vector<TScriptValue>&)>& check)
{
    for (const bool fastPaths : {true, false}) {
        SCOPED_TRACE(fastPaths ? "fast" : "plain");
        auto process = ProcessDecoded(script, fastPaths);
        prepare(process->_globalHeap);
        auto thread = process->CreateThread();
        const std::string error = ErrorOf([&] { thread->Invoke("Straight", 0); });
        EXPECT_EQ(error, "");
        if (error.empty()) check(process->_globalHeap);
        TVirtualMachine::DestroyProcess(process.get());
    }
}

// The kinds of block the script's fast code holds: every fast path a block can take.
std::set<std::string> FastPathsOf(const std::shared_ptr<TCompiledScript>& script)
{
    using TCode = TBlockOp::TCode;
    const auto code = DecodeInstructions(*script, true);
    std::set<std::string> paths;
    for (const TStep& step : code.Plain) {
        if (step.Op == TStepOp::Call && step.Call->EntryBlock) paths.insert("function's first block entered by its call");
    }
    for (const auto& block : code.Blocks) {
        if (!block) continue;
        paths.insert("block");
        const bool loops = block->JumpOrders != 0 && (block->Target == block->Start || block->Otherwise == block->Start);
        if (loops) paths.insert(block->PredictableLoop ? "loop known before its writes" : "loop checked each round");
        if (!block->Carries.empty()) paths.insert("int carried to the next round");
        // An int operation of a predictable loop that makes a starting int for the next round.
        std::set<int16_t> startingInts;
        const auto checksInt = [](TCode code) {
            return code == TCode::IntOf || (code >= TCode::IntOfIsEqualConstantBranch && code <= TCode::IntOfDecrement) ||
                   (code >= TCode::IntOfAdd && code <= TCode::IntOfMulConstant);
        };
        for (const TBlockOp& op : block->Ops) {
            if (checksInt(op.Code)) startingInts.insert(op.Target);
            const bool makesInt = (op.Code >= TCode::IntAdd && op.Code <= TCode::IntNot) ||
                                  (op.Code >= TCode::IntAddConstant && op.Code <= TCode::IntIsNotEqualConstant) ||
                                  op.Code == TCode::IntDivideByConstant || op.Code == TCode::IntRemainderByConstant ||
                                  op.Code == TCode::IntAddConstantWrite || op.Code == TCode::IntSubConstantWrite;
            if (block->PredictableLoop && makesInt && startingInts.contains(op.Target))
                paths.insert("int made in place for the next round");
        }
        bool branched = false;
        // Among the block's leading operations on temporaries, one ran before this one.
        bool leading = true, operated = false;
        for (const TBlockOp& op : block->Ops) {
            if (checksInt(op.Code) && leading && operated) paths.insert("starting int checked after operations");
            const bool onTemporaries = (op.Code >= TCode::IntAdd && op.Code <= TCode::IntNot) ||
                                       (op.Code >= TCode::IntAddConstant && op.Code <= TCode::IntIsNotEqualConstant) ||
                                       op.Code == TCode::IntConstant || op.Code == TCode::IntDivideByConstant ||
                                       op.Code == TCode::IntRemainderByConstant;
            operated = operated || onTemporaries;
            leading = leading && (onTemporaries || checksInt(op.Code));
            const bool writesAndExits = op.Code >= TCode::WriteCompareExit && op.Code <= TCode::WriteIntReturnAfter;
            if (op.Code == TCode::WriteCompare || (writesAndExits && op.Code <= TCode::WriteCompareReturnAfter))
                paths.insert("comparison kept beside a value");
            if (writesAndExits) paths.insert("last write and exit as one step");
            if (writesAndExits && (op.Code == TCode::WriteCompareCallScript || op.Code == TCode::WriteIntCallScript))
                paths.insert("last write and a script function's call as one step");
            if (writesAndExits && (op.Code == TCode::WriteCompareReturnAfter || op.Code == TCode::WriteIntReturnAfter))
                paths.insert("last write and a return as one step");
            if (op.Code == TCode::WriteCopy) paths.insert("starting value copied");
            if (op.Code == TCode::FloatArithmetic || op.Code == TCode::FloatCompare || op.Code == TCode::FloatRelation)
                paths.insert("float operation");
            if (checksInt(op.Code)) paths.insert("starting int checked");
            if (op.Code >= TCode::IntIsEqualConstantBranch && op.Code <= TCode::IntIsNotEqualConstantBranch)
                paths.insert("relation to a constant deciding at once");
            if (op.Code >= TCode::IntOfIsEqualConstantBranch && op.Code <= TCode::IntOfIsNotEqualConstantBranch)
                paths.insert("starting int related to a constant deciding at once");
            if (op.Code >= TCode::IntOfAddConstant && op.Code <= TCode::IntOfDecrement)
                paths.insert("starting int in an operation at once");
            if (op.Code == TCode::IntAddConstantWrite || op.Code == TCode::IntSubConstantWrite)
                paths.insert("int made with a constant written at once");
            if (op.Code >= TCode::IntOfAdd && op.Code <= TCode::IntOfMulConstant)
                paths.insert("starting int in an operation on another at once");
            if (op.Code == TCode::WriteIntOverInt) paths.insert("int written over its checked int");
            if (op.Code == TCode::CallNative) paths.insert("native called inside");
            if (op.Code == TCode::Shortcut) paths.insert("native's shortcut among the operations");
            if (op.Code == TCode::ListElement) paths.insert("list element read among the operations");
            if (op.Code == TCode::ListCount) paths.insert("list count read among the operations");
            if (op.Code == TCode::EnumCount || op.Code == TCode::EnumItem) paths.insert("list enumerated among the operations");
            const bool shortcut = op.Code == TCode::Shortcut || op.Code == TCode::ListElement || op.Code == TCode::ListCount;
            if (shortcut && block->PredictableLoop) paths.insert("native's shortcut in a loop known before its writes");
            if (op.Code == TCode::CallScript) paths.insert("script function called at the end");
            if (op.Code == TCode::ReturnAfter) paths.insert("return made at the end");
            if (op.Code == TCode::ReturnSkipping) paths.insert("return made ahead of the writes it makes dead");
            if (op.Code == TCode::TextRelation) paths.insert("text relation");
            if (op.Code == TCode::RelationToIntConstant) paths.insert("relation of a returned value and an int constant");
            if (op.Code == TCode::WriteBalancedConstant) paths.insert("constant written as a relation balanced it");
            if (op.Code >= TCode::IntAddConstant && op.Code <= TCode::IntIsNotEqualConstant)
                paths.insert("int operation with a constant");
            if (op.Code == TCode::IntDivideByConstant || op.Code == TCode::IntRemainderByConstant)
                paths.insert("division by a constant");
            if (op.Code == TCode::Branch) paths.insert("conditional jump followed both ways"), branched = true;
            if (op.Code == TCode::CallNative && branched) paths.insert("native called on a way of a conditional jump");
        }
    }
    return paths;
}

}  // namespace

class VmFastPaths : public VmTest {
protected:
    void SetUp() override
    {
        VmTest::SetUp();
        timeoutsCounted = false;
        const auto count = [](TScriptThread& thread) { countsAtNativeCalls.push_back(CountBesideTimeouts(thread)); };
        Register("FastPathSum", [count](TScriptThread& thread) {
            count(thread);
            thread.SetReturnValueInteger(WrapAdd(thread.GetParameterInteger(0), thread.GetParameterInteger(1)));
        });
        Register("FastPathTouch", [count](TScriptThread& thread) {
            count(thread);
            thread._registers[0] = thread.GetParameter(0);
            thread.Process->_globalHeap[1].SetInt(42);
            thread.SetReturnValueFloat(0.5);
        });
        Register("FastPathFail", [count](TScriptThread& thread) {
            count(thread);
            const TScriptValue& value = thread.GetParameter(0);
            if (value.Is(TDataType::Int) && value.Int() == 7) throw std::runtime_error("seven");
        });
        Register("FastPathInterrupt", [count](TScriptThread& thread) {
            count(thread);
            thread.Invoke("Interrupting", 1);
        });
        Register("FastPathTimeout", [count](TScriptThread& thread) {
            count(thread);
            ++timeoutsQueued;
            thread.Timeout(0, "Timed");
        });
        Register("FastPathDigits", [count](TScriptThread& thread) {
            count(thread);
            thread.SetReturnValueString(std::to_string(thread.GetParameterInteger(0)));
        });
        Register("FastPathEcho", [count](TScriptThread& thread) {
            count(thread);
            thread.SetReturnValue(thread.GetParameter(0));
        });
        // The first or the second argument as the second one's int is even or odd; the shortcut
        // takes an int second argument only. Neither counts, as the shortcut makes no call.
        Register(
            "FastPathPick",
            [](TScriptThread& thread) { thread.SetReturnValue(thread.GetParameter(thread.GetParameterInteger(1) & 1)); },
            {[](const TScriptValue* const* arguments, TScriptValue& result) {
                 if (!arguments[1]->Is(TDataType::Int)) return false;
                 result = *arguments[arguments[1]->Int() & 1];
                 return true;
             },
             2, true});
        RegisterListNatives();
        natives.insert(natives.end(), {"CreateList", "ListAddLast", "ListAddFirst", "ClearList", "CountList",
                                       "ListContains", "ListIsEmpty", "ListRemove", "ListLast", "ListFirst",
                                       "ListAtIndex", "ListIndexOf", "ListCopy", "SwapLists", "ReverseList"});
    }
};

TEST_F(VmFastPaths, RandomProgramsEndAsPlainStepsLeaveThem)
{
    std::map<std::string, int32_t> programsPerPath;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TRandomProgram program(seed);
        const auto script = seed % 4 == 0   ? program.BuildLoop()
                            : seed % 4 == 1 ? program.BuildLoop(true)
                            : seed % 4 == 2 ? program.BuildLoop(true, true)
                                            : program.Build();
        for (const std::string& path : FastPathsOf(script)) ++programsPerPath[path];
        ExpectFastPathsRunAsPlainSteps(script, seed);
    }
    // Every kind of block must be met, and often.
    for (const char* path : {"block", "loop known before its writes", "loop checked each round",
                             "int carried to the next round", "int made in place for the next round",
                             "comparison kept beside a value", "starting value copied",
                             "float operation", "starting int checked", "native called inside", "division by a constant",
                             "native's shortcut among the operations", "script function called at the end",
                             "return made at the end", "text relation", "int operation with a constant",
                             "conditional jump followed both ways", "native called on a way of a conditional jump",
                             "int written over its checked int", "list element read among the operations",
                             "list count read among the operations", "function's first block entered by its call",
                             "relation of a returned value and an int constant",
                             "constant written as a relation balanced it",
                             "native's shortcut in a loop known before its writes",
                             "list enumerated among the operations", "relation to a constant deciding at once",
                             "starting int related to a constant deciding at once",
                             "starting int in an operation at once", "int made with a constant written at once",
                             "starting int in an operation on another at once", "starting int checked after operations",
                             "last write and exit as one step", "last write and a script function's call as one step",
                             "last write and a return as one step", "return made ahead of the writes it makes dead"})
        EXPECT_GT(programsPerPath[path], 20) << path;
}

// A division by a constant multiplies instead: the same quotient and remainder as a division
// for every dividend, at the ends of the int range too.
TEST(IntDivisionByConstant, MatchesDivision)
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    const int32_t dividends[] = {0, 1, -1, 6, -6, 7, -7, 999, 1000, -1001, 123456789, lowest, lowest + 1, highest, highest - 1};
    const int32_t divisors[] = {2, 3, 7, 10, 100, 1000, 65537, 1 << 30, highest - 1, highest};
    for (const int32_t divisor : divisors) {
        const uint64_t multiplier = DivisionMultiplier(static_cast<uint32_t>(divisor));
        for (const int32_t dividend : dividends) {
            SCOPED_TRACE(std::to_string(dividend) + " by " + std::to_string(divisor));
            EXPECT_EQ(IntDivideByConstant(dividend, divisor, multiplier), IntDivide(dividend, divisor));
            EXPECT_EQ(IntRemainderByConstant(dividend, divisor, multiplier), IntRemainder(dividend, divisor));
        }
    }
}

// Texts and objects left on the stack by a native's arguments and by pushes the code popped
// again lie where a called function's locals go; what the function reads of them before
// writing them is what an unset global holds, both ways.
TEST_F(VmFastPaths, ALocalReadBeforeItIsWrittenHoldsWhatAnUnsetGlobalHolds)
{
    TScriptBuilder b(Locals);
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& reader = b.Function("Reader", Locals, 0);
    for (int32_t i = 0; i < Locals; ++i) {
        b.Emit(TOpCode::LOAD, {R(0), V(-2 - i)});
        b.Emit(TOpCode::STORE, {R(0), V(i)});
    }
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& touch = b.Native("FastPathTouch", 1);
    b.Function("Straight", Locals, 0);
    b.Emit(TOpCode::LOAD_STR, {R(1), b.Y(b.Literal("stale"))});
    for (int32_t i = 0; i < Locals + 2; ++i) b.Emit(TOpCode::PUSH, {R(1)});
    for (int32_t i = 0; i < Locals + 2; ++i) b.Emit(TOpCode::POP, {R(2)});
    b.Emit(TOpCode::CALL, {b.Y(reader)});
    b.Emit(TOpCode::PUSH, {R(1)});
    b.Emit(TOpCode::CALL, {b.Y(touch)});
    b.Emit(TOpCode::CALL, {b.Y(reader)});
    b.Emit(TOpCode::RETURN);
    for (const bool fastPaths : {true, false}) {
        SCOPED_TRACE(fastPaths ? "fast" : "plain");
        auto process = ProcessDecoded(b.Script, fastPaths);
        auto thread = process->CreateThread();
        for (auto& cell : thread->_stack.Stack) cell = TScriptValue::FromObject(SharedObject());
        for (auto& global : process->_globalHeap) global.SetInt(9);
        ASSERT_EQ(ErrorOf([&] { thread->Invoke("Straight", 0); }), "");
        for (int32_t i = 0; i < Locals; ++i) EXPECT_EQ(Difference(process->_globalHeap[i], TScriptValue()), "") << i;
        TVirtualMachine::DestroyProcess(process.get());
    }
    ExpectFastPathsRunAsPlainSteps(b.Script, 2);
}

// A variable's value against a text constant, in either order, with every relation: inside a
// block the same 1 or 0 as single steps give for texts that order either way, and a value of
// another kind (compared as single steps compare it) as single steps too.
TEST_F(VmFastPaths, ATextRelationInsideABlockOrdersAsSingleSteps)
{
    const TScriptValue starts[] = {TScriptValue::FromText(""),    TScriptValue::FromText("abc"),
                                   TScriptValue::FromText("abd"), TScriptValue::FromText("ab"),
                                   TScriptValue::FromText("3"),   TScriptValue::FromText("\xc3\xa9"),
                                   TScriptValue::FromInt(3),      TScriptValue::FromFloat(0.5),
                                   TScriptValue::Cleared()};
    for (const TOpCode relation : Relations) {
        for (const bool constantFirst : {false, true}) {
            TScriptBuilder b(2);
            b.Emit(TOpCode::RETURN);
            b.Function("Straight", Locals, 0);
            const auto load = [&](bool constant) {
                if (constant) b.Emit(TOpCode::LOAD_STR, {R(0), b.Y(b.Literal("abc"))});
                else b.Emit(TOpCode::LOAD, {R(0), V(0)});
            };
            load(constantFirst);
            b.Emit(TOpCode::PUSH, {R(0)});
            load(!constantFirst);
            b.Emit(TOpCode::MOV, {R(1), R(0)});
            b.Emit(TOpCode::POP, {R(0)});
            b.Emit(relation, {R(0), R(1)});
            b.Emit(TOpCode::POP, {R(2)});
            b.Emit(TOpCode::STORE, {R(2), V(1)});
            b.Emit(TOpCode::RETURN);
            ASSERT_TRUE(FastPathsOf(b.Script).contains("text relation"));
            for (const TScriptValue& start : starts) {
                SCOPED_TRACE(std::string(OpCodeToString(static_cast<int>(relation))) + (constantFirst ? " abc, " : " ") +
                             start.ToString() + (constantFirst ? "" : ", abc"));
                TScriptValue results[2];
                for (const bool fastPaths : {true, false}) {
                    auto process = ProcessDecoded(b.Script, fastPaths);
                    process->_globalHeap[0] = start;
                    auto thread = process->CreateThread();
                    ASSERT_EQ(ErrorOf([&] { thread->Invoke("Straight", 0); }), "");
                    results[fastPaths] = process->_globalHeap[1];
                    TVirtualMachine::DestroyProcess(process.get());
                }
                EXPECT_EQ(Difference(results[true], results[false]), "");
            }
        }
    }
}

// A loop compares a variable with a text and then stores an int in it: from the second round
// on the int is compared (as a text, "7" before "abc"), not the text the loop started with.
TEST_F(VmFastPaths, ATextRelationInALoopComparesWhatTheLastRoundStored)
{
    TScriptBuilder b(Globals + 1);
    b.Emit(TOpCode::RETURN);
    b.Function("Straight", Locals, 0);
    const int32_t loop = b.Here();
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::LOAD_STR, {R(0), b.Y(b.Literal("abc"))});
    b.Emit(TOpCode::MOV, {R(1), R(0)});
    b.Emit(TOpCode::POP, {R(0)});
    b.Emit(TOpCode::IS_L, {R(0), R(1)});
    b.Emit(TOpCode::POP, {R(2)});
    b.Emit(TOpCode::STORE, {R(2), V(1)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(7)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    EmitLoopEnd(b, loop);
    RunStraightBothWays(
        b.Script,
        [](std::vector<TScriptValue>& globals) {
            globals[0] = TScriptValue::FromText("b");
            globals[LoopCounter].SetInt(3);
        },
        [](const std::vector<TScriptValue>& globals) { EXPECT_EQ(globals[1].ToString(), "1"); });
}

// A value a call returned, after a native's call or a pure shortcut, related to an int constant
// either way round: whatever kind it has (an int, a float, a text such as a native's digits,
// null, an object) orders as single steps order it, the constant's register ends in the form
// balancing gave it (its digits beside a text, a float left of a float), or the same error is
// raised. "12" against 3 orders as a text.
TEST_F(VmFastPaths, ARelationOfAReturnedValueAndAnIntConstantBalancesAsSingleSteps)
{
    const TScriptValue returned[] = {TScriptValue::FromInt(3),      TScriptValue::FromInt(-7),
                                     TScriptValue::FromFloat(2.5),  TScriptValue::FromFloat(std::nan("")),
                                     TScriptValue::FromText("3"),   TScriptValue::FromText("12"),
                                     TScriptValue::FromText("abc"), TScriptValue::FromText(""),
                                     TScriptValue::Cleared(),       TScriptValue::FromObject(SharedObject())};
    for (const TOpCode relation : Relations) {
        for (const bool constantFirst : {false, true}) {
            for (const bool shortcut : {false, true}) {
                TScriptBuilder b(3);
                b.Emit(TOpCode::RETURN);
                TFunctionSymbol& echo = b.Native("FastPathEcho", 1);
                TFunctionSymbol& pick = b.Native("FastPathPick", 2);
                b.Function("Straight", Locals, 0);
                if (constantFirst) {
                    b.Emit(TOpCode::LOAD_INT, {R(0), I(3)});
                    b.Emit(TOpCode::PUSH, {R(0)});
                }
                b.Emit(TOpCode::LOAD, {R(1), V(0)});
                b.Emit(TOpCode::PUSH, {R(1)});
                if (shortcut) {
                    b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
                    b.Emit(TOpCode::PUSH, {R(1)});
                }
                b.Emit(TOpCode::CALL, {b.Y(shortcut ? pick : echo)});
                if (constantFirst) {
                    b.Emit(TOpCode::MOV, {R(1), R(4)});
                } else {
                    b.Emit(TOpCode::PUSH, {R(4)});
                    b.Emit(TOpCode::LOAD_INT, {R(0), I(3)});
                    b.Emit(TOpCode::MOV, {R(1), R(0)});
                }
                b.Emit(TOpCode::POP, {R(0)});
                b.Emit(relation, {R(0), R(1)});
                b.Emit(TOpCode::POP, {R(2)});
                b.Emit(TOpCode::STORE, {R(2), V(1)});
                b.Emit(TOpCode::STORE, {constantFirst ? R(0) : R(1), V(2)});
                b.Emit(TOpCode::RETURN);
                // A constant pushed before a native's call is a stack cell the block starts with.
                if (shortcut || !constantFirst) {
                    ASSERT_TRUE(FastPathsOf(b.Script).contains("relation of a returned value and an int constant"));
                }
                for (const TScriptValue& value : returned) {
                    SCOPED_TRACE(std::string(OpCodeToString(static_cast<int>(relation))) +
                                 (constantFirst ? " 3, " : " ") + value.ToString() + (constantFirst ? "" : ", 3") +
                                 (shortcut ? " from a shortcut" : " from a native"));
                    TScriptValue results[2][2];
                    std::string errors[2];
                    for (const bool fastPaths : {true, false}) {
                        auto process = ProcessDecoded(b.Script, fastPaths);
                        process->_globalHeap[0] = value;
                        auto thread = process->CreateThread();
                        errors[fastPaths] = ErrorOf([&] { thread->Invoke("Straight", 0); });
                        results[fastPaths][0] = process->_globalHeap[1];
                        results[fastPaths][1] = process->_globalHeap[2];
                        TVirtualMachine::DestroyProcess(process.get());
                    }
                    EXPECT_EQ(errors[true], errors[false]);
                    EXPECT_EQ(Difference(results[true][0], results[false][0]), "") << "the relation";
                    EXPECT_EQ(Difference(results[true][1], results[false][1]), "") << "the constant's register";
                }
            }
        }
    }
}

// A float counted up through a variable: 1.5 becomes 2.5, as INC alone makes it.
TEST_F(VmFastPaths, CountingUpAFloatVariableAddsOne)
{
    TScriptBuilder b(1);
    b.Emit(TOpCode::RETURN);
    b.Function("Straight", Locals, 0);
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::LOAD, {R(1), V(0)});
    b.Emit(TOpCode::INC, {R(1)});
    b.Emit(TOpCode::STORE, {R(1), V(0)});
    b.Emit(TOpCode::RETURN);
    auto process = TVirtualMachine::CreateProcess(b.Script);
    process->_globalHeap[0] = TRuntimeValue::CreateFloat(1.5);
    auto thread = process->CreateThread();
    ASSERT_EQ(ErrorOf([&] { thread->Invoke("Straight", 0); }), "");
    EXPECT_EQ(process->_globalHeap[0].Kind(), TDataType::Float);
    EXPECT_EQ(process->_globalHeap[0].Float(), 3.5);
    ExpectFastPathsRunAsPlainSteps(b.Script, 1);
}

// Code that pops below what it pushed reaches its own frame's marker and locals. A push then
// lands in a local's cell, which the local reads back; a local above the top is no variable
// any more, and counting it up is an error, as LOAD alone makes it.
TEST_F(VmFastPaths, PoppingBelowTheFrameReachesItsLocals)
{
    for (const bool countAboveTop : {false, true}) {
        SCOPED_TRACE(countAboveTop ? "counting a local above the top" : "reading a pushed local");
        TScriptBuilder b(1);
        b.Emit(TOpCode::RETURN);
        b.Function("Straight", 2, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(7)});
        b.Emit(TOpCode::STORE, {R(0), V(-2)});
        b.Emit(TOpCode::POP, {R(0)});  // the marker
        b.Emit(TOpCode::POP, {R(1)});  // the local at -2, which holds 7: the top is its cell now
        if (countAboveTop) {
            b.Emit(TOpCode::LOAD, {R(2), V(-2)});
            b.Emit(TOpCode::INC, {R(2)});
            b.Emit(TOpCode::STORE, {R(2), V(-2)});
        }
        b.Emit(TOpCode::LOAD_INT, {R(2), I(5)});
        b.Emit(TOpCode::PUSH, {R(2)});  // into the local's cell, then read back
        b.Emit(TOpCode::LOAD, {R(2), V(-2)});
        b.Emit(TOpCode::MOV, {R(3), R(2)});
        b.Emit(TOpCode::POP, {R(2)});
        b.Emit(TOpCode::STORE, {R(3), V(0)});
        b.Emit(TOpCode::PUSH, {R(1)});
        b.Emit(TOpCode::PUSH, {R(0)});
        b.Emit(TOpCode::RETURN);
        auto process = TVirtualMachine::CreateProcess(b.Script);
        auto thread = process->CreateThread();
        const std::string error = ErrorOf([&] { thread->Invoke("Straight", 0); });
        if (countAboveTop) {
            EXPECT_NE(error.find("Stack index -2 lies outside the script stack."), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(process->_globalHeap[0].ToString(), "5");
        }
        ExpectFastPathsRunAsPlainSteps(b.Script, 1);
    }
}

// A function whose first block pushes, called ever deeper across the stack's growth: where
// the frame and the pushes do not fit, the block is not entered at once but checks the stack
// itself, and both ways grow it alike.
TEST_F(VmFastPaths, AFunctionsFirstBlockPushingAtTheStacksEdgeRunsAsPlainSteps)
{
    for (const int32_t pushes : {0, 1, 2, 5, 9}) {
        SCOPED_TRACE(std::to_string(pushes) + " pushes");
        TScriptBuilder b(1);
        b.Emit(TOpCode::RETURN);
        TFunctionSymbol& deep = b.Function("Deep", 1, 0);
        b.Function("Straight", Locals, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(120)});  // three cells a call, across 256, 288, 320 and 352
        b.Emit(TOpCode::STORE, {R(0), V(0)});
        b.Emit(TOpCode::CALL, {b.Y(deep)});
        b.Emit(TOpCode::RETURN);
        deep.EntryPoint = b.Here();
        b.Emit(TOpCode::LOAD, {R(0), V(0)});
        b.Emit(TOpCode::DEC, {R(0)});
        b.Emit(TOpCode::STORE, {R(0), V(0)});
        for (int32_t i = 0; i < pushes; ++i) b.Emit(TOpCode::PUSH, {R(0)});
        for (int32_t i = 0; i < pushes; ++i) b.Emit(TOpCode::POP, {R(1)});
        b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
        b.Emit(TOpCode::CMP, {R(0), R(1)});
        const int32_t done = b.Emit(TOpCode::JMP_EQ, {J(0)});
        b.Emit(TOpCode::CALL, {b.Y(deep)});
        b.Script->_instructions[done].Operands[0] = J(b.Here());
        b.Emit(TOpCode::RETURN);
        EXPECT_TRUE(FastPathsOf(b.Script).contains("function's first block entered by its call"));
        for (const uint32_t seed : {1u, 2u}) ExpectFastPathsRunAsPlainSteps(b.Script, seed);
    }
}

// A function's first block that reaches below its frame, by a local or by pops, called just
// above the stack's bottom: the cells down to the bottom are the caller's, one further is an
// error, both ways.
TEST_F(VmFastPaths, AFunctionsFirstBlockReachingBelowTheStackRunsAsPlainSteps)
{
    for (const bool pops : {false, true}) {
        // The caller's frame ends at cell 5 and the callee's at 8: 8 cells down is the bottom.
        for (int32_t below = 6; below <= 10; ++below) {
            SCOPED_TRACE((pops ? "pops: " : "local: ") + std::to_string(below));
            TScriptBuilder b(1);
            b.Emit(TOpCode::RETURN);
            TFunctionSymbol& far = b.Function("Far", 1, 0);
            b.Function("Straight", Locals, 0);
            b.Emit(TOpCode::CALL, {b.Y(far)});
            b.Emit(TOpCode::RETURN);
            far.EntryPoint = b.Here();
            if (pops) {
                for (int32_t i = 0; i < below; ++i) b.Emit(TOpCode::POP, {R(i % 3)});
            } else {
                b.Emit(TOpCode::LOAD, {R(0), V(-below)});
            }
            b.Emit(TOpCode::STORE, {R(0), V(0)});
            b.Emit(TOpCode::MOV, {R(1), R(0)});
            b.Emit(TOpCode::MOV, {R(2), R(0)});
            b.Emit(TOpCode::MOV, {R(3), R(0)});
            b.Emit(TOpCode::RETURN);
            EXPECT_TRUE(FastPathsOf(b.Script).contains("function's first block entered by its call"));
            ExpectFastPathsRunAsPlainSteps(b.Script, 2);
        }
    }
}

// A loop counting a variable up where something after the count still reads the value it had:
// a copy written at the end, or an operation. The next round's int is made in place only where
// nothing reads the old one after it, so each round sees the old value where it reads it.
TEST_F(VmFastPaths, ALoopReadingAnIntAfterCountingItUpReadsTheOldOne)
{
    enum class TOldRead { Copied, Multiplied };
    for (const TOldRead read : {TOldRead::Copied, TOldRead::Multiplied}) {
        SCOPED_TRACE(read == TOldRead::Copied ? "g1 = g0; g0++" : "r1 = g0; g0++; g1 = r1 * 3");
        TScriptBuilder b(Globals + 1);
        b.Emit(TOpCode::RETURN);
        b.Function("Straight", Locals, 0);
        const int32_t loop = b.Here();
        if (read == TOldRead::Copied) {
            b.Emit(TOpCode::LOAD, {R(0), V(0)});
            b.Emit(TOpCode::STORE, {R(0), V(1)});
        } else {
            b.Emit(TOpCode::LOAD, {R(1), V(0)});
        }
        b.Emit(TOpCode::LOAD, {R(0), V(0)});
        b.Emit(TOpCode::INC, {R(0)});
        b.Emit(TOpCode::STORE, {R(0), V(0)});
        if (read == TOldRead::Multiplied) {
            b.Emit(TOpCode::LOAD_INT, {R(2), I(3)});
            b.Emit(TOpCode::MUL, {R(1), R(2)});
            b.Emit(TOpCode::STORE, {R(1), V(1)});
        }
        EmitLoopEnd(b, loop);
        ASSERT_TRUE(FastPathsOf(b.Script).contains("loop known before its writes"));
        RunStraightBothWays(
            b.Script,
            [](std::vector<TScriptValue>& globals) {
                globals[0].SetInt(5);
                globals[LoopCounter].SetInt(4);
            },
            [&](const std::vector<TScriptValue>& globals) {
                EXPECT_EQ(globals[0].ToString(), "9");
                EXPECT_EQ(globals[1].ToString(), read == TOldRead::Copied ? "8" : "24");
            });
    }
}

// A function's return made ahead of the writes to its locals and to scratch registers leaves
// out only what nothing reads: where the caller reads a scratch register before writing it (by
// a STORE or a MOV, which then writes another), or the returning block overwrites its own
// frame's marker or return address (the return then fails, the locals written), the writes are
// made, both ways alike, and the caller reads what the function left there. Called in a loop,
// the return meets checks too.
TEST_F(VmFastPaths, AReturnLeavesOutOnlyTheWritesNothingReads)
{
    constexpr int32_t returnAddress = -2 - Locals;
    enum class TCallerRead { None, Store, Move };
    const struct {
        const char* Name;
        TCallerRead Read;
        int32_t Overwritten;  // a cell of the frame the returning block writes, or 0
    } cases[] = {{"nothing reads them", TCallerRead::None, 0},
                 {"the caller stores a scratch register", TCallerRead::Store, 0},
                 {"the caller moves a scratch register", TCallerRead::Move, 0},
                 {"the marker overwritten", TCallerRead::None, -1},
                 {"the return address overwritten", TCallerRead::None, returnAddress}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptBuilder b(GlobalCount);
        b.Emit(TOpCode::RETURN);
        TFunctionSymbol& mix = b.Function("Mix", Locals, 1);
        b.Function("Straight", Locals, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(400)});
        b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
        const int32_t loop = b.Here();
        b.Emit(TOpCode::LOAD, {R(0), V(LoopCounter)});
        b.Emit(TOpCode::PUSH, {R(0)});
        b.Emit(TOpCode::CALL, {b.Y(mix)});
        if (c.Read == TCallerRead::Store) b.Emit(TOpCode::STORE, {R(2), V(1)});
        if (c.Read == TCallerRead::Move) {
            b.Emit(TOpCode::MOV, {R(1), R(2)});
            b.Emit(TOpCode::STORE, {R(1), V(1)});
        }
        b.Emit(TOpCode::LOAD_INT, {R(0), I(0)});
        for (int32_t r = 1; r < 4; ++r) b.Emit(TOpCode::MOV, {R(r), R(0)});
        b.Emit(TOpCode::STORE, {R(4), V(2)});
        EmitLoopEnd(b, loop);
        mix.EntryPoint = b.Here();
        b.Emit(TOpCode::LOAD, {R(0), V(returnAddress - 1)});  // the argument
        b.Emit(TOpCode::STORE, {R(0), V(-2)});
        b.Emit(TOpCode::MOV, {R(1), R(0)});
        b.Emit(TOpCode::INC, {R(1)});
        b.Emit(TOpCode::STORE, {R(1), V(-3)});
        b.Emit(TOpCode::ADD, {R(1), R(0)});
        b.Emit(TOpCode::STORE, {R(1), V(-4)});
        b.Emit(TOpCode::MOV, {R(2), R(1)});
        b.Emit(TOpCode::MOV, {R(3), R(0)});
        b.Emit(TOpCode::MOV, {R(4), R(1)});
        if (c.Overwritten != 0) b.Emit(TOpCode::STORE, {R(2), V(c.Overwritten)});
        b.Emit(TOpCode::RETURN);
        EXPECT_TRUE(FastPathsOf(b.Script).contains("return made ahead of the writes it makes dead"));
        for (const uint32_t seed : {1u, 2u}) ExpectFastPathsRunAsPlainSteps(b.Script, seed);
        if (c.Overwritten != 0) continue;
        // The last round's argument is 1: the function leaves 2 * 1 + 1 in registers 2 and 4.
        RunStraightBothWays(
            b.Script, [](std::vector<TScriptValue>& globals) { globals[1] = TScriptValue::FromInt(-7); },
            [&](const std::vector<TScriptValue>& globals) {
                EXPECT_EQ(Difference(globals[1], TScriptValue::FromInt(c.Read == TCallerRead::None ? -7 : 3)), "");
                EXPECT_EQ(Difference(globals[2], TScriptValue::FromInt(3)), "");
            });
    }
}

// A thread stopped before its slice runs up to its first return, which ends the slice, as
// plain steps do; a fast return knows that from the slice's start.
TEST_F(VmFastPaths, AStoppedThreadEndsItsSliceAtItsFirstReturn)
{
    TScriptBuilder b(2);
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& inner = b.Function("Inner", 0, 0);
    b.Function("Straight", Locals, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(1)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::CALL, {b.Y(inner)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(2)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::RETURN);
    inner.EntryPoint = b.Here();
    for (int i = 0; i < 3; ++i) b.Emit(TOpCode::MOV, {R(1), R(0)});
    b.Emit(TOpCode::STORE, {R(1), V(1)});
    b.Emit(TOpCode::RETURN);
    for (const bool fastPaths : {true, false}) {
        SCOPED_TRACE(fastPaths ? "fast" : "plain");
        auto process = ProcessDecoded(b.Script, fastPaths);
        auto thread = process->CreateThread();
        ASSERT_EQ(thread->Invoke("Straight", 1), 1);
        thread->Stop();
        thread->Execute(-1);
        EXPECT_EQ(thread->_callStackDepth, 1);
        EXPECT_EQ(process->_globalHeap[0].Int(), 1);
        EXPECT_EQ(process->_globalHeap[1].Int(), 1);
        EXPECT_EQ(thread->_instructionPointer, 4);
    }
}

// A loop adding up a list's elements by index and keeping its count, which runs as a loop whose
// next round is known before its writes: an element that is no int, or an index past the end,
// met in a later round leaves everything as plain steps leave it, the last round's writes made
// and the error of the native raised where it is raised.
TEST_F(VmFastPaths, AListReadDecliningInALaterRoundOfALoopLeavesWhatPlainStepsLeave)
{
    struct TCase {
        const char* Name;
        std::vector<TScriptValue> Elements;
        int32_t FirstIndex;
    };
    const TCase cases[] = {
        {"all ints", {TScriptValue::FromInt(4), TScriptValue::FromInt(-9), TScriptValue::FromInt(7),
                      TScriptValue::FromInt(1), TScriptValue::FromInt(2), TScriptValue::FromInt(3)}, 0},
        {"a text in the second round", {TScriptValue::FromInt(5), TScriptValue::FromText("abc"), TScriptValue::FromInt(1),
                                        TScriptValue::FromInt(2), TScriptValue::FromInt(3)}, 0},
        {"a float in the third round", {TScriptValue::FromInt(5), TScriptValue::FromInt(6), TScriptValue::FromFloat(0.5),
                                        TScriptValue::FromInt(2), TScriptValue::FromInt(3)}, 0},
        {"past the end in the third round", {TScriptValue::FromInt(5), TScriptValue::FromInt(6), TScriptValue::FromInt(7)}, 1},
    };
    // total += ListAtIndex(list, index); count = CountList(list); index++
    TScriptBuilder b(Globals + 2);
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& atIndex = b.Native("ListAtIndex", 2);
    TFunctionSymbol& countList = b.Native("CountList", 1);
    b.Function("Straight", Locals, 0);
    const int32_t loop = b.Here();
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::LOAD, {R(0), V(ListGlobal)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::LOAD, {R(0), V(1)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::CALL, {b.Y(atIndex)});
    b.Emit(TOpCode::MOV, {R(1), R(4)});
    b.Emit(TOpCode::POP, {R(0)});
    b.Emit(TOpCode::ADD, {R(0), R(1)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::LOAD, {R(0), V(ListGlobal)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::CALL, {b.Y(countList)});
    b.Emit(TOpCode::STORE, {R(4), V(2)});
    b.Emit(TOpCode::LOAD, {R(0), V(1)});
    b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::STORE, {R(0), V(1)});
    EmitLoopEnd(b, loop);
    ASSERT_TRUE(FastPathsOf(b.Script).contains("loop known before its writes"));
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const auto list = std::make_shared<TScriptList>();
        for (const TScriptValue& element : test.Elements) list->Values.push_back(element);
        TOutcome outcomes[2];
        for (const bool fastPaths : {true, false}) {
            TOutcome& outcome = outcomes[fastPaths];
            outcome.Process = ProcessDecoded(b.Script, fastPaths);
            outcome.Process->_globalHeap[0].SetInt(100);
            outcome.Process->_globalHeap[1].SetInt(test.FirstIndex);
            outcome.Process->_globalHeap[LoopCounter].SetInt(5);
            outcome.Process->_globalHeap[ListGlobal] = TScriptValue::FromObject(list);
            outcome.Thread = outcome.Process->CreateThread();
            outcome.Error = ErrorOf([&] { outcome.Thread->Invoke("Straight", 0); });
        }
        const TOutcome& fast = outcomes[true];
        const TOutcome& plain = outcomes[false];
        EXPECT_EQ(fast.Error, plain.Error);
        EXPECT_EQ(fast.Thread->_instructionsExecuted, plain.Thread->_instructionsExecuted);
        for (size_t i = 4; i < RegisterCount; ++i)
            EXPECT_EQ(Difference(fast.Thread->_registers[i], plain.Thread->_registers[i]), "") << "register " << i;
        for (size_t i = 0; i < fast.Process->_globalHeap.size(); ++i)
            EXPECT_EQ(Difference(fast.Process->_globalHeap[i], plain.Process->_globalHeap[i]), "") << "global " << i;
        for (TOutcome& outcome : outcomes) TVirtualMachine::DestroyProcess(outcome.Process.get());
    }
}

// A script's walk through a list, as the compiler writes it: lists of ints, of other kinds met
// on the way, an empty one, and no list at all end with the sum, the count and the error plain
// steps leave.
TEST_F(VmFastPaths, AWalkThroughAListEndsAsPlainStepsEndIt)
{
    const TTempDir folder;
    const std::string header = (folder.Path() / "header.mc").string();
    std::ofstream(header) << "";
    const std::string usualHeader = TCompiler::CommonHeaderUrl;
    TCompiler::CommonHeaderUrl = header;
    const auto script = TCompiler::CompileString(
        "var l; var t; var n;\n"
        "function Walk() { t = 0; n = 0; for (var e; eachin l; var k) { t = t + e; n++; } }\n");
    TCompiler::CommonHeaderUrl = usualHeader;
    ASSERT_TRUE(script) << TCompiler::GetError();
    ASSERT_TRUE(FastPathsOf(script).contains("list enumerated among the operations"));
    const auto listOf = [](std::initializer_list<TScriptValue> elements) {
        auto list = std::make_shared<TScriptList>();
        for (const TScriptValue& element : elements) list->Values.push_back(element);
        return TScriptValue::FromObject(list);
    };
    const std::pair<const char*, TScriptValue> lists[] = {
        {"ints", listOf({TScriptValue::FromInt(4), TScriptValue::FromInt(-9), TScriptValue::FromInt(7)})},
        {"a text and a float on the way", listOf({TScriptValue::FromInt(5), TScriptValue::FromFloat(0.5),
                                                  TScriptValue::FromText("abc"), TScriptValue::FromInt(2)})},
        {"empty", listOf({})},
        {"null", TScriptValue::FromObject(nullptr)},
        {"an int", TScriptValue::FromInt(3)},
    };
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        std::string errors[2];
        TScriptValue sums[2];
        TScriptValue counts[2];
        int64_t executed[2] = {};
        for (const bool fastPaths : {true, false}) {
            auto process = ProcessDecoded(script, fastPaths);
            auto thread = process->CreateThread();
            *thread->GetVariable("l") = list;
            errors[fastPaths] = ErrorOf([&] { thread->Invoke("Walk", 0); });
            sums[fastPaths] = *thread->GetVariable("t");
            counts[fastPaths] = *thread->GetVariable("n");
            executed[fastPaths] = thread->_instructionsExecuted;
            TVirtualMachine::DestroyProcess(process.get());
        }
        EXPECT_EQ(errors[true], errors[false]);
        EXPECT_EQ(Difference(sums[true], sums[false]), "") << "the sum";
        EXPECT_EQ(Difference(counts[true], counts[false]), "") << "the count";
        EXPECT_EQ(executed[true], executed[false]);
    }
}

// A function called after a loop that went round, whose first block meets a value that is no
// int: it runs on as plain steps from its start, as a block entered any other way does, with
// nothing of the loop's rounds taken for its own.
TEST_F(VmFastPaths, AFunctionsFirstBlockAfterALoopWentRoundDeclinesAsPlainSteps)
{
    TScriptBuilder b(Globals + 1);
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& bump = b.Function("Bump", 0, 0);
    b.Function("Straight", Locals, 0);
    const int32_t loop = b.Here();
    b.Emit(TOpCode::LOAD, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::DEC, {R(0)});
    b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
    b.Emit(TOpCode::CMP, {R(0), R(1)});
    b.Emit(TOpCode::JMP_G, {J(loop)});
    b.Emit(TOpCode::CALL, {b.Y(bump)});
    b.Emit(TOpCode::RETURN);
    bump.EntryPoint = b.Here();
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::MOV, {R(2), R(0)});
    b.Emit(TOpCode::MOV, {R(3), R(0)});
    b.Emit(TOpCode::RETURN);
    const auto paths = FastPathsOf(b.Script);
    ASSERT_TRUE(paths.contains("loop known before its writes"));
    ASSERT_TRUE(paths.contains("function's first block entered by its call"));
    RunStraightBothWays(
        b.Script,
        [](std::vector<TScriptValue>& globals) {
            globals[0].SetFloat(2.5f);
            globals[LoopCounter].SetInt(4);
        },
        [](const std::vector<TScriptValue>& globals) {
            EXPECT_EQ(globals[0].Float(), 3.5);
            EXPECT_EQ(globals[LoopCounter].ToString(), "0");
        });
}

// A loop whose body turns an int it reads into a float: the second time round the fast path
// cannot run, and the float arithmetic runs as single steps.
TEST_F(VmFastPaths, ALoopThatChangesAKindLeavesTheFastPath)
{
    TScriptBuilder b(Globals + 1);
    b.Emit(TOpCode::RETURN);
    b.Function("Straight", Locals, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(5)});
    b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(3)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::LOG_NOT, {R(0)});
    const int32_t loop = b.Here();
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::NULLIFY, {R(1), I(1)});
    b.Emit(TOpCode::STORE, {R(1), V(0)});
    b.Emit(TOpCode::STORE, {R(0), V(1)});
    for (int i = 0; i < 8; ++i) b.Emit(TOpCode::MOV, {R(2), R(3)});
    EmitLoopEnd(b, loop);
    ExpectFastPathsRunAsPlainSteps(b.Script, 1);
}

// Many constants stored and many compares: whatever runs them as one piece must hold them all.
TEST_F(VmFastPaths, CodeFullOfConstantsAndComparesRunsAsPlainSteps)
{
    constexpr int32_t stored = 16;
    TScriptBuilder b(stored);
    b.Emit(TOpCode::RETURN);
    b.Function("Straight", Locals, 0);
    for (int32_t i = 0; i < stored; ++i) {
        b.Emit(TOpCode::LOAD_INT, {R(0), I(100 + i)});
        b.Emit(TOpCode::STORE, {R(0), V(i)});
    }
    b.Emit(TOpCode::LOAD_INT, {R(1), I(1)});
    b.Emit(TOpCode::LOAD_INT, {R(2), I(2)});
    for (int i = 0; i < 30; ++i) b.Emit(TOpCode::CMP, {R(1), R(2)});
    b.Emit(TOpCode::RETURN);
    ExpectFastPathsRunAsPlainSteps(b.Script, 1);
}
