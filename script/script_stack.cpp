/*
 * Slow paths of the stack: the inline pushes and pops come here just to gain cells or to raise a
 * fault.
 */
#include "script/script_stack.h"

#include <algorithm>

TScriptStack TScriptStack::Create(int32_t cells)
{
    TScriptStack stack;
    stack.Resize(cells);
    return stack;
}

void TScriptStack::Resize(int32_t cells) { Stack.resize(static_cast<size_t>(cells)); }

void TScriptStack::Grow(int64_t needed)
{
    if (needed > MaxCells)
        throw TScriptStackFault("Script stack overflow (more than " + std::to_string(MaxCells) + " values).");
    // A push onto 256 full cells needs 257, giving 257 - 1 + 32 = 288; references into Stack may
    // dangle afterwards.
    Resize(static_cast<int32_t>(std::min<int64_t>(needed - 1 + GrowthStep, MaxCells)));
}

void TScriptStack::Underflow() { throw TScriptStackFault("Script stack underflow."); }

void TScriptStack::OutOfRange(int32_t index)
{
    throw TScriptStackFault("Stack index " + std::to_string(index) + " lies outside the script stack.");
}
