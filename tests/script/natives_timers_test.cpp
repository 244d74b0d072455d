// Timeout and Sleep against a hand-stepped clock.
#include "natives_io_test_support.h"
#include "script/natives/native_library_io.h"

namespace {

// Drives Sleep and Timeout with a clock that moves only when a test says so, which makes every
// wake-up time exact. A test first calls a script function, which runs until its first Sleep, and
// then uses RunAfter to advance the time and give the machine another slice. Script variables
// record how far the code got.
class NativesTimersTest : public NativesIoTest {
protected:
    void SetUp() override
    {
        NativesIoTest::SetUp();
        RegisterTimerNatives();
    }

    // One time slice of the machine, after the clock moved on by ms.
    void RunAfter(int64_t ms)
    {
        // The clock moves first, so the slice already sees the new time.
        now += ms;
        TVirtualMachine::Execute(10);
    }
};

TEST_F(NativesTimersTest, SleepEndsTheRunAtTheCallAndGoesOnWhenTheTimeHasPassed)
{
    // The value 0 shows that even an empty sleep ends the current run.
    for (int32_t ms : {0, 500}) {
        auto thread = Load("var step = 0;\n"
                           "function run(ms) { step = 1; Sleep(ms); step = 2; }\n");
        ASSERT_TRUE(thread);
        thread->PassParameterInteger(ms);
        ASSERT_EQ(Call(*thread, "run"), "");
        EXPECT_EQ(thread->GetVariableInteger("step"), 1) << ms;
        if (ms > 0) {
            // For 500 this stops at 499 ms, one short of waking; the two slices below reach 500
            // and 501.
            RunAfter(ms - 1);
            EXPECT_EQ(thread->GetVariableInteger("step"), 1) << ms;
        }
        RunAfter(1);
        RunAfter(1);
        EXPECT_EQ(thread->GetVariableInteger("step"), 2) << ms;
        TVirtualMachine::DestroyProcess(thread->Process);
    }
}

TEST_F(NativesTimersTest, DueTimeoutRunsBeforeTheInterruptedCodeGoesOn)
{
    // "mARK" still finds Mark, so the function name is matched regardless of case. A delay of 0
    // does not run it on the spot: the order is "a" after the call, and the next slice adds "t"
    // before "b".
    auto thread = Load("var order = \"\";\n"
                       "function Mark() { order = order + \"t\"; }\n"
                       "function run() { Timeout(0, \"mARK\"); order = order + \"a\"; Sleep(0); order = order + \"b\"; }\n");
    ASSERT_TRUE(thread);
    ASSERT_EQ(Call(*thread, "run"), "");
    EXPECT_EQ(thread->GetVariableString("order"), "a");
    RunAfter(1);
    EXPECT_EQ(thread->GetVariableString("order"), "atb");
}

TEST_F(NativesTimersTest, TimeoutWaitsForItsTimeAndSkipsFunctionsWithParameters)
{
    auto thread = Load("var marks = 0;\n"
                       "function mark() { marks = marks + 1; }\n"
                       "function takes(x) { marks = marks + 100; }\n"
                       "function run() { Timeout(100, \"mark\"); Timeout(0, \"takes\"); while (1) { Sleep(10); } }\n");
    ASSERT_TRUE(thread);
    ASSERT_EQ(Call(*thread, "run"), "");
    RunAfter(50);
    RunAfter(49);
    // 50 + 49 = 99 ms, one short of 100. Had the function with a parameter run, the count would be
    // 100 by now.
    EXPECT_EQ(thread->GetVariableInteger("marks"), 0);
    // Brings the time to 110 ms; the loop of sleeps has kept the script alive until then.
    RunAfter(11);
    EXPECT_EQ(thread->GetVariableInteger("marks"), 1);
}

TEST_F(NativesTimersTest, WrongArgumentCountIsAHostFunctionError)
{
    const std::string error = Run("Sleep(1, 2);");
    // The message names the host function and also keeps the inner reason.
    EXPECT_PRED2(Mentions, error, "Host function \"Sleep\" threw exception");
    EXPECT_PRED2(Mentions, error, "Function takes 1 parameters, it recieved 2.");
}

}  // namespace
