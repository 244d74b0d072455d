#include "vm_test_support.h"

#include "script/vm_frame_timing.h"

using VmRegistry = VmTest;

TEST_F(VmRegistry, LooksNativesUpWithoutRegardToCase)
{
    int called = 0;
    Register("reg_Sample", [&](TScriptThread&) { called = 1; });
    Register("REG_SAMPLE", [&](TScriptThread&) { called = 2; });
    ASSERT_NE(TVirtualMachine::FindFunction("reg_sample"), nullptr);
    EXPECT_EQ(TVirtualMachine::FindFunction("reg_sample")->Name, "REG_SAMPLE");

    TVirtualMachine::UnregisterFunction("reg_sample");
    EXPECT_EQ(TVirtualMachine::FindFunction("Reg_Sample"), nullptr);
    TVirtualMachine::UnregisterFunction("nothing_like_it");
}

TEST(VmBudget, SharesTheBudgetEvenlyWithAFloorOfOne)
{
    struct Case {
        int32_t ms;
        size_t count;
        int32_t share;
    };
    for (const Case& c : {Case{10, 1, 10}, Case{10, 3, 3}, Case{10, 4, 2}, Case{10, 20, 1}, Case{0, 2, 1},
                          Case{-1, 5, -1}}) {
        EXPECT_EQ(ShareOfBudget(c.ms, c.count), c.share) << c.ms << " over " << c.count;
    }
}

// A script whose function "spin" loops on a jump to itself.
TScriptBuilder SpinningScript()
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    b.Function("spin", 0, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(1)});
    const int32_t loop = b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::JMP, {J(loop)});
    return b;
}

TEST_F(VmRegistry, EveryThreadOfEveryProcessGetsItsShare)
{
    SetClockSource([this] { return now++; });
    auto script = SpinningScript().Script;
    std::vector<std::shared_ptr<TScriptThread>> threads;
    for (int p = 0; p < 2; ++p) {
        auto process = TVirtualMachine::CreateProcess(script);
        for (int t = 0; t < 2; ++t) {
            threads.push_back(process->CreateThread());
            ASSERT_EQ(threads.back()->Invoke("spin", 1), 1);
        }
    }
    auto idle = TVirtualMachine::CreateProcess(script)->CreateThread();

    TVirtualMachine::Execute(10);
    for (const auto& thread : threads) EXPECT_GT(thread->_instructionsExecuted, 0);
    EXPECT_EQ(idle->_instructionsExecuted, 0);
}

// Once its processes are gone the machine runs nothing: not a thread still held elsewhere,
// not a timing section, not even a look at the clock.
TEST_F(VmRegistry, ExecuteWithNoProcessesDoesNothing)
{
    int clockReads = 0;
    SetClockSource([&] { return ++clockReads, now; });
    auto process = TVirtualMachine::CreateProcess(SpinningScript().Script);
    const auto held = process->CreateThread();
    ASSERT_EQ(held->Invoke("spin", 1), 1);
    TVirtualMachine::DestroyProcess(process.get());
    ASSERT_TRUE(TVirtualMachine::Processes().empty());
    static int sections = 0;
    SetScriptFrameTiming([](const std::string&) { ++sections; }, [] {});
    sections = clockReads = 0;
    TVirtualMachine::Execute(10);
    TVirtualMachine::Execute(-1);
    SetScriptFrameTiming(nullptr, nullptr);
    EXPECT_EQ(held->_instructionsExecuted, 0);
    EXPECT_EQ(sections, 0);
    EXPECT_EQ(clockReads, 0);
}

TEST_F(VmRegistry, ZeroBudgetRunsUntilTheFirstCheck)
{
    auto process = TVirtualMachine::CreateProcess(SpinningScript().Script);
    auto thread = process->CreateThread();
    thread->Invoke("spin", 1);
    EXPECT_EQ(thread->Execute(0), 0);
    // LOAD_INT, then 500 INC and 500 JMP up to the check after the 1,001st instruction.
    EXPECT_EQ(thread->_instructionsExecuted, 501);
}

// The machine runs the compiler's operand and condition sequences together; a check that would
// fall inside them comes at their start instead, with everything as one by one leaves it there.
TEST_F(VmRegistry, SequencesTheCheckFallsInsideMeetItAtTheirStart)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    b.Function("count", 0, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(0)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
    const int32_t loop = b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(1)});
    b.Emit(TOpCode::MOV, {R(1), R(0)});
    b.Emit(TOpCode::POP, {R(0)});
    b.Emit(TOpCode::ADD, {R(0), R(1)});
    b.Emit(TOpCode::IS_L, {R(0), R(1)});
    b.Emit(TOpCode::POP, {R(2)});
    b.Emit(TOpCode::NULLIFY, {R(3)});
    b.Emit(TOpCode::CMP, {R(2), R(3)});
    b.Emit(TOpCode::JMP_EQ, {J(loop)});
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    thread->Invoke("count", 1);
    EXPECT_EQ(thread->Execute(0), 0);
    // Two LOAD_INT and 99 rounds of 9 plain instructions and a taken jump: 993 counted, and
    // the check would fall inside the 100th round, so it comes at the round's start.
    EXPECT_EQ(thread->_instructionsExecuted, 2 + 99 * 9);
    EXPECT_EQ(thread->_instructionPointer, loop);
    EXPECT_EQ(thread->_registers[0].ToString(), "99");
    EXPECT_EQ(thread->_registers[2].Kind(), TDataType::Float);
    EXPECT_EQ(thread->_registers[2].Int(), 0);
    EXPECT_EQ(thread->_registers[3].ToString(), "0.0000000000000000");
}

TEST_F(VmRegistry, ALoopOfOnlyJumpsStillMeetsTheDeadline)
{
    SetClockSource([this] { return now += 100; });
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    b.Function("park", 0, 0);
    const int32_t self = b.Here();
    b.Emit(TOpCode::JMP, {J(self)});
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    thread->Invoke("park", 1);
    EXPECT_EQ(thread->Execute(10), 0);
    EXPECT_EQ(thread->Execute(-1), 0);
}

// Calls and returns look at no clock of their own: the checks among the loop's jumps do.
TEST_F(VmRegistry, ALoopOfCallsStillMeetsTheDeadline)
{
    SetClockSource([this] { return now += 100; });
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& nothing = b.Function("nothing", 0, 0);
    b.Emit(TOpCode::RETURN);
    b.Function("call", 0, 0);
    const int32_t loop = b.Emit(TOpCode::CALL, {b.Y(nothing)});
    b.Emit(TOpCode::JMP, {J(loop)});
    auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    thread->Invoke("call", 1);
    EXPECT_EQ(thread->Execute(10), 0);
    EXPECT_EQ(thread->Execute(-1), 0);
    EXPECT_EQ(thread->_callStackDepth, 1);
}

int openSections = 0;
int sectionsOpened = 0;

TEST_F(VmRegistry, EveryRunIsBracketedAsScriptVM)
{
    SetScriptFrameTiming(
        [](const std::string& name) {
            EXPECT_EQ(name, "Script VM");
            ++openSections;
            ++sectionsOpened;
        },
        [] { --openSections; });
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    b.Function("fails", 0, 0);
    b.Emit(TOpCode::POP, {R(0)});
    auto process = TVirtualMachine::CreateProcess(b.Script);
    EXPECT_NE(ErrorOf([&] { process->CreateThread()->Invoke("fails", 0); }), "");
    SetScriptFrameTiming(nullptr, nullptr);
    EXPECT_EQ(sectionsOpened, 2);
    EXPECT_EQ(openSections, 0);
}
