#include "vm_test_support.h"

using VmTimeouts = VmTest;

namespace {

void SleepNative(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.Pause(thread.GetParameterInteger(0));
}

const std::string Untouched = TRuntimeValue().ToString();

}  // namespace

// The loop keeps its counter in r0 and its comparison in r5; the timeout's function uses both.
TEST_F(VmTimeouts, InterruptedCodeKeepsItsRegisters)
{
    Register("time_Later", [](TScriptThread& thread) { thread.Timeout(0, "Tick"); });
    TScriptBuilder b(2);
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& later = b.Native("time_Later", 0);
    b.Function("count", 0, 0);
    b.Emit(TOpCode::CALL, {b.Y(later)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(0)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(5000)});
    const int32_t loop = b.Emit(TOpCode::INC, {R(0)});
    b.Emit(TOpCode::CMP, {R(0), R(1)});
    b.Emit(TOpCode::JMP_L, {J(loop)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::RETURN);
    b.Function("tick", 0, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(100)});
    b.Emit(TOpCode::LOAD_INT, {R(1), I(100)});
    b.Emit(TOpCode::CMP, {R(0), R(1)});
    b.Emit(TOpCode::STORE, {R(0), V(1)});
    b.Emit(TOpCode::RETURN);

    auto process = TVirtualMachine::CreateProcess(b.Script);
    auto thread = process->CreateThread();
    ASSERT_EQ(ErrorOf([&] { thread->Invoke("count", 0); }), "");
    EXPECT_EQ(process->_globalHeap[1].ToString(), "100");   // the timeout ran
    EXPECT_EQ(process->_globalHeap[0].ToString(), "5000");  // and the loop did not notice
}

TEST_F(VmTimeouts, FireOnlyWhileTheThreadIsBusy)
{
    TScriptBuilder b(1);
    b.Emit(TOpCode::RETURN);
    b.Function("mark", 0, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(1)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::RETURN);
    b.Function("idle", 0, 0);
    b.Emit(TOpCode::RETURN);
    b.Function("takes", 0, 1);
    b.Emit(TOpCode::RETURN);
    auto process = TVirtualMachine::CreateProcess(b.Script);
    auto thread = process->CreateThread();
    thread->Timeout(0, "takes");
    thread->Timeout(0, "mark");
    thread->Timeout(50, "mark");
    process->Execute(10);
    EXPECT_EQ(process->_globalHeap[0].ToString(), Untouched);
    EXPECT_EQ(thread->_timeouts.size(), 3u);

    thread->Invoke("idle", 0);
    EXPECT_EQ(process->_globalHeap[0].ToString(), "1");
    ASSERT_EQ(thread->_timeouts.size(), 1u);  // the one-parameter function was dropped unrun
    EXPECT_TRUE(thread->IsRunning());         // a timeout is still pending
}

// Timeouts due together start in the order they were set, each on top of the one before, so
// the last set runs first; those not due yet stay queued in their order and fire later, whether
// all of the queue falls due at once or only some of it.
TEST_F(VmTimeouts, DueTimeoutsStartInTheirOrderAndTheRestWait)
{
    TScriptBuilder b(1);
    b.Emit(TOpCode::RETURN);
    for (int32_t digit = 1; digit <= 4; ++digit) {
        // The global's digits tell the order the functions ran in.
        b.Function("mark" + std::to_string(digit), 0, 0);
        b.Emit(TOpCode::LOAD, {R(0), V(0)});
        b.Emit(TOpCode::LOAD_INT, {R(1), I(10)});
        b.Emit(TOpCode::MUL, {R(0), R(1)});
        b.Emit(TOpCode::LOAD_INT, {R(1), I(digit)});
        b.Emit(TOpCode::ADD, {R(0), R(1)});
        b.Emit(TOpCode::STORE, {R(0), V(0)});
        b.Emit(TOpCode::RETURN);
    }
    b.Function("idle", 0, 0);
    b.Emit(TOpCode::RETURN);
    struct TCase {
        int32_t Delays[4];  // of mark1 to mark4, in the order set
        const char* AtFirst;
        size_t Waiting;
        const char* Later;
    };
    const TCase cases[] = {
        {{0, 0, 0, 0}, "4321", 0, "4321"},
        {{0, 50, 0, 50}, "31", 2, "3142"},
        {{50, 0, 50, 50}, "2", 3, "2431"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::string("first ") + test.AtFirst);
        auto process = TVirtualMachine::CreateProcess(b.Script);
        auto thread = process->CreateThread();
        process->_globalHeap[0].SetInt(0);
        for (int32_t digit = 1; digit <= 4; ++digit) thread->Timeout(test.Delays[digit - 1], "mark" + std::to_string(digit));
        thread->Invoke("idle", 0);
        EXPECT_EQ(process->_globalHeap[0].ToString(), test.AtFirst);
        EXPECT_EQ(thread->_timeouts.size(), test.Waiting);
        now += 50;
        thread->Invoke("idle", 0);
        EXPECT_EQ(process->_globalHeap[0].ToString(), test.Later);
        EXPECT_TRUE(thread->_timeouts.empty());
        TVirtualMachine::DestroyProcess(process.get());
    }
}

TEST_F(VmTimeouts, PauseInsideASynchronousInvokeReturnsAtOnce)
{
    Register("time_Sleep", SleepNative);
    TScriptBuilder b(1);
    b.Emit(TOpCode::RETURN);
    TFunctionSymbol& sleep = b.Native("Time_SLEEP", 1);
    b.Function("wait", 0, 0);
    b.Emit(TOpCode::LOAD_INT, {R(0), I(100)});
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::CALL, {b.Y(sleep)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(9)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::RETURN);
    auto process = TVirtualMachine::CreateProcess(b.Script);
    auto thread = process->CreateThread();

    EXPECT_EQ(thread->Invoke("wait", 0), 1);
    EXPECT_TRUE(thread->IsPaused());
    TVirtualMachine::Execute(10);
    now += 100;  // not yet past the pause
    TVirtualMachine::Execute(10);
    EXPECT_EQ(process->_globalHeap[0].ToString(), Untouched);
    now += 1;
    TVirtualMachine::Execute(10);
    EXPECT_EQ(process->_globalHeap[0].ToString(), "9");
    EXPECT_EQ(thread->_callStackDepth, 0);
}

TEST_F(VmTimeouts, PausedGlobalCodeLeavesTheRestUnrun)
{
    Register("time_Sleep", SleepNative);
    TScriptBuilder b(1);
    TFunctionSymbol& sleep = b.Native("time_sleep", 1);
    b.Emit(TOpCode::PUSH, {R(0)});
    b.Emit(TOpCode::CALL, {b.Y(sleep)});
    b.Emit(TOpCode::LOAD_INT, {R(0), I(9)});
    b.Emit(TOpCode::STORE, {R(0), V(0)});
    b.Emit(TOpCode::RETURN);
    auto process = TVirtualMachine::CreateProcess(b.Script);
    now += 10;
    TVirtualMachine::Execute(10);
    EXPECT_EQ(process->_globalHeap[0].ToString(), Untouched);
}

// Loops that would go round a million times, with and without a native's call each round, in
// runs given the run deadline or a few seconds. The clock moves on a second each time it is
// read, so each run must end at its deadline within a few thousand rounds: a run that stops
// reading the clock goes round to the end.
TEST_F(VmTimeouts, UnboundedRunsEndAtTheDeadline)
{
    SetClockSource([this] { return now += 1000; });
    Register("spin_Touch", [](TScriptThread&) {});
    constexpr int32_t rounds = 1000000;
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    const TFunctionSymbol& touch = b.Native("spin_Touch", 0);
    for (const bool callsNative : {false, true}) {
        b.Function(callsNative ? "spinCalling" : "spin", 0, 0);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(rounds)});
        b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
        const int32_t loop = b.Emit(TOpCode::DEC, {R(0)});
        if (callsNative) b.Emit(TOpCode::CALL, {b.Y(touch)});
        b.Emit(TOpCode::CMP, {R(0), R(1)});
        b.Emit(TOpCode::JMP_G, {J(loop)});
        b.Emit(TOpCode::RETURN);
    }
    b.Function("park", 0, 0);
    b.Emit(TOpCode::EXIT);

    for (const char* function : {"spin", "spinCalling"})
        for (const int32_t ms : {-1, 5000}) {
            SCOPED_TRACE(std::string(function) + " given " + std::to_string(ms) + " ms");
            auto thread = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
            thread->Invoke(function, 1);
            const int64_t start = now;
            EXPECT_EQ(thread->Execute(ms), 0);
            EXPECT_GE(now - start, ms == -1 ? TScriptThread::RunDeadlineMs : ms);
            EXPECT_EQ(thread->_callStackDepth, 1) << "the loop went round to its end";
            EXPECT_GT(thread->_registers[0].Int(), rounds - 100000);
        }

    auto parked = TVirtualMachine::CreateProcess(b.Script)->CreateThread();
    const std::string error = ErrorOf([&] { parked->Invoke("park", 0); });
    EXPECT_EQ(error.substr(error.find(") ") + 2), "Function \"park\" did not return within 60000 ms.");
}

// A map load empties the machine's process list; achievements stay, or their timeouts would
// never run again.
TEST_F(VmTimeouts, MapLoadingKeepsOnlyTheProcessesMarkedToStay)
{
    TScriptBuilder b;
    b.Emit(TOpCode::RETURN);
    auto mapScript = TVirtualMachine::CreateProcess(b.Script);
    auto achievement = TVirtualMachine::CreateProcess(b.Script);
    achievement->KeepAcrossMaps = 1;
    auto gameMode = TVirtualMachine::CreateProcess(b.Script);
    TVirtualMachine::ClearProcesses();
    ASSERT_EQ(TVirtualMachine::Processes().size(), 1u);
    EXPECT_EQ(TVirtualMachine::Processes()[0], achievement);
}
