// Straight blocks must leave exactly what single steps leave: every field of every register,
// stack cell and global (stale fields included), the stack top, the instruction count and any
// error. Random straight code, alone or as the body of a loop, runs once as decoded and once
// with its blocks taken out.
#include "script/straight_block.h"
#include "vm_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

constexpr int32_t Globals = 3;
constexpr int32_t LoopCounter = Globals;  // a global the random code leaves alone
constexpr int32_t Locals = 3;

class TRandomProgram {
public:
    explicit TRandomProgram(uint32_t seed) : random_(seed) {}

    std::shared_ptr<TCompiledScript> Build()
    {
        TScriptBuilder b(Globals + 1);
        b.Emit(TOpCode::RETURN);
        b.Function("Straight", Locals, 0);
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
        b.Emit(TOpCode::RETURN);
        return b.Script;
    }

    // Random straight code run as a loop body many times, across deadline checks.
    std::shared_ptr<TCompiledScript> BuildLoop()
    {
        TScriptBuilder b(Globals + 1);
        b.Emit(TOpCode::RETURN);
        b.Function("Straight", Locals, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(static_cast<int32_t>(20 + Pick(100)))});
        b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
        const int32_t loop = b.Here();
        const int32_t depth = depth_;
        EmitBody(b);
        // The body leaves the stack as it found it, so the loop can run as one block.
        for (; depth_ > depth; --depth_) b.Emit(TOpCode::POP, {AnyRegister()});
        for (; depth_ < depth; ++depth_) b.Emit(TOpCode::PUSH, {AnyRegister()});
        b.Emit(TOpCode::LOAD, {R(0), V(LoopCounter)});
        b.Emit(TOpCode::DEC, {R(0)});
        b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
        b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
        b.Emit(TOpCode::CMP, {R(0), R(1)});
        b.Emit(TOpCode::JMP_G, {J(loop)});
        b.Emit(TOpCode::RETURN);
        return b.Script;
    }

    // A value of a random kind, mostly ints; stale fields set too.
    TRuntimeValue Value()
    {
        static const int32_t ints[] = {0, 1, -1, 2, 7, 1000, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
        static const double floats[] = {0.0, 0.5, -2.5, std::nan("")};
        static const char* const texts[] = {"", "3", "abc"};
        TRuntimeValue value;
        value.IntegerValue = ints[Pick(8)];
        value.FloatValue = floats[Pick(4)];
        value.Register = static_cast<int32_t>(Pick(100));
        value.InstructionIndex = static_cast<int32_t>(Pick(100));
        switch (Pick(10)) {
        case 0: value.DataType = TDataType::Float; break;
        case 1:
            value.DataType = TDataType::String;
            value.StringValue = texts[Pick(3)];
            break;
        default: value.DataType = TDataType::Int; break;
        }
        return value;
    }

    uint32_t Pick(uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random_); }

private:
    std::mt19937 random_;
    int32_t depth_ = 0;

    TRuntimeValue AnyRegister()
    {
        // Register 5 too, now and then, as CMP writes it.
        return R(Pick(8) == 0 ? 5 : static_cast<int32_t>(Pick(3)));
    }

    TRuntimeValue AnyVariable()
    {
        // Mostly locals and globals in range; rarely one outside, whose error must stay.
        if (Pick(40) == 0) return V(Pick(2) == 0 ? Globals + 2 : -40);
        // Locals lie below the frame marker at -1.
        return Pick(2) == 0 ? V(static_cast<int32_t>(Pick(Globals))) : V(-2 - static_cast<int32_t>(Pick(Locals)));
    }

    void EmitBody(TScriptBuilder& b)
    {
        const uint32_t length = 4 + Pick(24);
        for (uint32_t i = 0; i < length; ++i) EmitOne(b);
    }

    void EmitOne(TScriptBuilder& b)
    {
        static const TOpCode arithmetic[] = {TOpCode::ADD, TOpCode::SUB, TOpCode::MUL, TOpCode::DIV, TOpCode::MOD};
        static const TOpCode relations[] = {TOpCode::IS_EQ, TOpCode::IS_L,  TOpCode::IS_G,
                                            TOpCode::IS_LE, TOpCode::IS_GE, TOpCode::IS_NE};
        switch (Pick(15)) {
        case 0: b.Emit(TOpCode::LOAD, {AnyRegister(), AnyVariable()}); break;
        case 1: b.Emit(TOpCode::STORE, {AnyRegister(), AnyVariable()}); break;
        case 2: b.Emit(TOpCode::MOV, {AnyRegister(), AnyRegister()}); break;
        case 3: b.Emit(TOpCode::LOAD_INT, {AnyRegister(), I(static_cast<int32_t>(Pick(2000)) - 1000)}); break;
        case 4: b.Emit(TOpCode::LOAD_FLOAT, {AnyRegister(), F(Pick(2) == 0 ? 0.0 : 1.5)}); break;
        case 5:
            b.Emit(TOpCode::PUSH, {AnyRegister()});
            ++depth_;
            break;
        case 6:
            // Now and then below what the block pushed, into the frame's own cells.
            if (depth_ > 0 || Pick(6) == 0) {
                b.Emit(TOpCode::POP, {AnyRegister()});
                --depth_;
            }
            break;
        case 7: b.Emit(TOpCode::NULLIFY, {AnyRegister(), I(1)}); break;
        case 8:
        case 9: b.Emit(arithmetic[Pick(5)], {AnyRegister(), AnyRegister()}); break;
        case 10: b.Emit(Pick(2) == 0 ? TOpCode::INC : TOpCode::DEC, {AnyRegister()}); break;
        case 11:
            b.Emit(relations[Pick(6)], {AnyRegister(), AnyRegister()});
            ++depth_;
            break;
        case 12:
        case 13: b.Emit(TOpCode::CMP, {AnyRegister(), AnyRegister()}); break;
        default: b.Emit(static_cast<TOpCode>(12)); break;
        }
    }
};

bool SameFloat(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Difference(const TRuntimeValue& a, const TRuntimeValue& b)
{
    if (a.DataType != b.DataType) return "kind";
    if (a.IntegerValue != b.IntegerValue) return "int";
    if (!SameFloat(a.FloatValue, b.FloatValue)) return "float";
    if (!(a.StringValue == b.StringValue)) return "text";
    if (a.ObjectValue != b.ObjectValue) return "object";
    if (a.Register != b.Register || a.InstructionIndex != b.InstructionIndex || a.SymbolIndex != b.SymbolIndex ||
        a.StackIndex != b.StackIndex || a.JumpTargetSymbol != b.JumpTargetSymbol || a.Symbol != b.Symbol)
        return "operand fields";
    return "";
}

struct TOutcome {
    std::string Error;
    std::vector<int64_t> CountAtEachCheck;  // a run given no time ends at the first deadline check
    std::shared_ptr<TScriptThread> Thread;
    std::shared_ptr<TScriptProcess> Process;
};

TOutcome RunStraight(const std::shared_ptr<TCompiledScript>& script, bool withBlocks, uint32_t seed)
{
    TOutcome outcome;
    outcome.Process = TVirtualMachine::CreateProcess(script);
    if (!withBlocks) {
        for (TDecodedInstruction& instruction : outcome.Process->_code) {
            if (instruction.OpCode != DecodedStraightBlock) continue;
            instruction.OpCode = instruction.Replaced;
            instruction.Block.reset();
        }
    }
    // The same starting values on both sides: globals, registers and the cells the frame takes.
    TRandomProgram values(seed * 7919u + 1u);
    for (auto& global : outcome.Process->_globalHeap) global = values.Value();
    outcome.Thread = outcome.Process->CreateThread();
    for (auto& cell : outcome.Thread->_stack.Stack) cell = values.Value();
    for (auto& value : outcome.Thread->_registers) value = values.Value();
    outcome.Thread->Invoke("Straight", 1);
    outcome.Error = ErrorOf([&] {
        while (outcome.Thread->_callStackDepth > 0) {
            outcome.Thread->Execute(0);
            outcome.CountAtEachCheck.push_back(outcome.Thread->_instructionsExecuted);
        }
    });
    return outcome;
}


// Runs the script both ways from the same starting values and compares every end state.
void ExpectBlocksRunAsSingleSteps(const std::shared_ptr<TCompiledScript>& script, uint32_t seed)
{
    const TOutcome blocks = RunStraight(script, true, seed);
    const TOutcome steps = RunStraight(script, false, seed);
    EXPECT_EQ(blocks.Error, steps.Error);
    const TScriptThread& a = *blocks.Thread;
    const TScriptThread& b = *steps.Thread;
    EXPECT_EQ(blocks.CountAtEachCheck, steps.CountAtEachCheck);
    EXPECT_EQ(a._instructionsExecuted, b._instructionsExecuted);
    EXPECT_EQ(a._instructionPointer, b._instructionPointer);
    EXPECT_EQ(a._stack.TopIndex, b._stack.TopIndex);
    ASSERT_EQ(a._stack.Stack.size(), b._stack.Stack.size());
    for (size_t i = 0; i < a._stack.Stack.size(); ++i)
        EXPECT_EQ(Difference(a._stack.Stack[i], b._stack.Stack[i]), "") << "stack cell " << i;
    for (size_t i = 0; i < a._registers.size(); ++i)
        EXPECT_EQ(Difference(a._registers[i], b._registers[i]), "") << "register " << i;
    for (size_t i = 0; i < blocks.Process->_globalHeap.size(); ++i)
        EXPECT_EQ(Difference(blocks.Process->_globalHeap[i], steps.Process->_globalHeap[i]), "") << "global " << i;
    TVirtualMachine::DestroyProcess(blocks.Process.get());
    TVirtualMachine::DestroyProcess(steps.Process.get());
}

bool HasBlock(const std::shared_ptr<TCompiledScript>& script)
{
    auto process = TVirtualMachine::CreateProcess(script);
    bool found = false;
    for (const auto& instruction : process->_code) found |= instruction.OpCode == DecodedStraightBlock;
    TVirtualMachine::DestroyProcess(process.get());
    return found;
}

}  // namespace

using VmStraightBlocks = VmTest;

TEST_F(VmStraightBlocks, RandomStraightCodeEndsAsSingleStepsLeaveIt)
{
    int32_t programsWithBlocks = 0;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TRandomProgram program(seed);
        const auto script = seed % 3 == 0 ? program.BuildLoop() : program.Build();
        programsWithBlocks += HasBlock(script) ? 1 : 0;
        ExpectBlocksRunAsSingleSteps(script, seed);
    }
    // The programs must exercise blocks at all.
    EXPECT_GT(programsWithBlocks, 100);
}

// A loop whose body turns an int it reads into a float: the second time round the block
// cannot run, and the float arithmetic runs as single steps.
TEST_F(VmStraightBlocks, ALoopThatChangesAKindLeavesTheBlock)
{
    TScriptBuilder b(Globals + 1);
    b.Emit(TOpCode::RETURN);
    b.Function("Straight", Locals, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(5)});
    b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(3)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    // An instruction no block holds, so the loop's block starts at the loop.
    b.Emit(TOpCode::LOG_NOT, {R(0)});
    const int32_t loop = b.Here();
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::NULLIFY, {R(1), I(1)});
    b.Emit(TOpCode::STORE, {R(1), V(0)});
    b.Emit(TOpCode::STORE, {R(0), V(1)});
    // Enough moves that the loop is worth a block.
    for (int i = 0; i < 8; ++i) b.Emit(TOpCode::MOV, {R(2), R(3)});
    b.Emit(TOpCode::LOAD, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::DEC, {R(0)});
    b.Emit(TOpCode::STORE, {R(0), V(LoopCounter)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
    b.Emit(TOpCode::CMP, {R(0), R(1)});
    b.Emit(TOpCode::JMP_G, {J(loop)});
    b.Emit(TOpCode::RETURN);
    ASSERT_TRUE(HasBlock(b.Script));
    ExpectBlocksRunAsSingleSteps(b.Script, 1);
}

// Many constants stored and many compares use up the temporaries: the block must still fit
// them all (a shorter block takes over), and end as single steps leave it.
TEST_F(VmStraightBlocks, ABlockFullOfConstantsAndComparesFitsItsTemporaries)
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
    ASSERT_TRUE(HasBlock(b.Script));
    ExpectBlocksRunAsSingleSteps(b.Script, 1);
}
