#include "script/script_stack.h"

#include <gtest/gtest.h>

TEST(ScriptStack, GrowsThirtyTwoCellsAtATime)
{
    auto stack = TScriptStack::Create(256);
    for (int i = 0; i < 256; ++i) stack.Push(TRuntimeValue::CreateInteger(i));
    EXPECT_EQ(stack.Stack.size(), 256u);
    stack.Push(TRuntimeValue::CreateInteger(256));
    EXPECT_EQ(stack.Stack.size(), 288u);
    EXPECT_EQ(stack.Peek().IntegerValue, 256);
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
    const TRuntimeValue& popped = stack.Pop();
    EXPECT_EQ(popped.IntegerValue, 7);
    stack.Push(TRuntimeValue::CreateInteger(8));
    EXPECT_EQ(popped.IntegerValue, 8);
}

TEST(ScriptStack, ResolvesFrameRelativeAndAbsoluteIndices)
{
    auto stack = TScriptStack::Create(8);
    stack.Push(TRuntimeValue::CreateInteger(1));
    stack.Push(TRuntimeValue::CreateInteger(2));
    stack.FrameIndex = 2;
    EXPECT_EQ(stack.ResolveIndex(-1).IntegerValue, 2);
    EXPECT_EQ(stack.ResolveIndex(0).IntegerValue, 1);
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
