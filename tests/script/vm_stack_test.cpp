#include "script/script_stack.h"

#include <gtest/gtest.h>

TEST(ScriptStack, GrowsThirtyTwoCellsAtATime)
{
    auto stack = TScriptStack::Create(256);
    for (int i = 0; i < 256; ++i) stack.Push(TRuntimeValue::CreateInteger(i));
    EXPECT_EQ(stack.Stack.size(), 256u);
    stack.Push(TRuntimeValue::CreateInteger(256));
    EXPECT_EQ(stack.Stack.size(), 288u);
    EXPECT_EQ(stack.Peek().Int(), 256);
}

TEST(ScriptStack, PushFrameMovesTopAndFrameAndGrows)
{
    auto stack = TScriptStack::Create(256);
    stack.TopIndex = 230;
    stack.PushFrame(40);
    EXPECT_EQ(stack.TopIndex, 270);
    EXPECT_EQ(stack.FrameIndex, 270);
    EXPECT_EQ(stack.Stack.size(), 302u);
}

TEST(ScriptStack, PoppedCellKeepsItsValueUntilTheNextPush)
{
    auto stack = TScriptStack::Create(4);
    stack.Push(TRuntimeValue::CreateInteger(7));
    const TScriptValue& popped = stack.Pop();
    EXPECT_EQ(popped.Int(), 7);
    stack.Push(TRuntimeValue::CreateInteger(8));
    EXPECT_EQ(popped.Int(), 8);
}

TEST(ScriptStack, ResolvesFrameRelativeAndAbsoluteIndices)
{
    auto stack = TScriptStack::Create(8);
    stack.Push(TRuntimeValue::CreateInteger(1));
    stack.Push(TRuntimeValue::CreateInteger(2));
    stack.FrameIndex = 2;
    EXPECT_EQ(stack.ResolveIndex(-1).Int(), 2);
    EXPECT_EQ(stack.ResolveIndex(0).Int(), 1);
}

TEST(ScriptStack, NeverReachesOutsideItsCells)
{
    auto stack = TScriptStack::Create(8);
    EXPECT_THROW(stack.Pop(), TScriptStackFault);
    EXPECT_THROW(stack.Peek(), TScriptStackFault);
    EXPECT_THROW(stack.PopFrame(1), TScriptStackFault);
    stack.Push(TRuntimeValue::CreateInteger(1));
    stack.FrameIndex = 1;
    EXPECT_THROW(stack.ResolveIndex(-2), TScriptStackFault);
    EXPECT_THROW(stack.ResolveIndex(1), TScriptStackFault);  // above the top
}

TEST(ScriptStack, HasABound)
{
    auto stack = TScriptStack::Create(8);
    stack.PushFrame(TScriptStack::MaxCells - 1);
    EXPECT_THROW(stack.PushFrame(2), TScriptStackFault);
    stack.Push(TRuntimeValue());
    try {
        stack.Push(TRuntimeValue());
        FAIL();
    } catch (const TScriptStackFault& fault) {
        EXPECT_STREQ(fault.what(), "Script stack overflow (more than 262144 values).");
    }
}

// A call's frame in one step is the return address pushed and the frame reserved after it,
// its locals fresh over the stale cells and its last cell the marker: the same cells, top,
// frame and growth, whether the stack has room or must grow.
TEST(ScriptStack, CallFrameIsAReturnAddressThenAFrame)
{
    struct Case {
        int32_t cells;
        int32_t top;
        int32_t n;
    };
    const Case cases[] = {
        {16, 3, 3},  // room to spare
        {8, 2, 4},   // the last cell is left free
        {8, 3, 4},   // the frame would end at the last cell
        {8, 8, 2},   // no room even for the return address
        {8, 3, 0},   // the marker falls on the return address
        {8, 3, -1},  // a negative frame underflows after the return address is pushed
    };
    TSymbol* const function = reinterpret_cast<TSymbol*>(0x1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cells) + " cells, top " + std::to_string(c.top) + ", n " + std::to_string(c.n));
        auto expected = TScriptStack::Create(c.cells);
        for (int32_t i = 0; i < c.cells; ++i) expected.Stack[i] = TRuntimeValue::CreateRealString("stale " + std::to_string(i));
        expected.TopIndex = c.top;
        expected.FrameIndex = 1;
        auto actual = expected;

        bool expectedThrew = false;
        try {
            expected.Push(TScriptValue::ReturnAddress(42));
            expected.PushFrame(c.n);
            for (int32_t cell = expected.TopIndex - c.n; cell < expected.TopIndex - 1; ++cell)
                expected.Stack[cell] = TScriptValue();
            expected.Stack[expected.TopIndex - 1] = TScriptValue::FrameMarker(TDataType::FrameMarker, function, 1);
        } catch (const TScriptStackFault&) {
            expectedThrew = true;
        }
        bool actualThrew = false;
        try {
            actual.PushCallFrame(42, c.n, function);
        } catch (const TScriptStackFault&) {
            actualThrew = true;
        }

        EXPECT_EQ(actualThrew, expectedThrew);
        EXPECT_EQ(actual.TopIndex, expected.TopIndex);
        EXPECT_EQ(actual.FrameIndex, expected.FrameIndex);
        ASSERT_EQ(actual.Stack.size(), expected.Stack.size());
        for (size_t i = 0; i < actual.Stack.size(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            EXPECT_TRUE(actual.Stack[i].EqualTo(expected.Stack[i]));
            EXPECT_EQ(actual.Stack[i].Symbol(), expected.Stack[i].Symbol());
        }
    }
}
