#pragma once
// A script thread's value stack (expression values and call frames) and its deferred calls.
#include "script/script_value.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by the stack when it would overflow, underflow or be read outside its cells; the
// thread turns it into a run-time error that names the failing instruction.
class TScriptStackFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TScriptStack {
public:
    // Runaway recursion ends in a run-time error long before memory runs out.
    static constexpr int32_t MaxCells = 262144;
    static constexpr int32_t GrowthStep = 32;

    std::vector<TScriptValue> Stack;
    int32_t TopIndex = 0;
    int32_t FrameIndex = 0;  // just above the current frame's marker

    static TScriptStack Create(int32_t cells);

    void Push(const TScriptValue& value)
    {
        if (TopIndex >= static_cast<int32_t>(Stack.size())) Grow(TopIndex + 1);
        Stack[TopIndex++] = value;
    }
    // The cell keeps its value until the next push overwrites it.
    TScriptValue& Pop()
    {
        if (TopIndex <= 0) Underflow();
        return Stack[--TopIndex];
    }
    TScriptValue& Peek()
    {
        if (TopIndex <= 0) Underflow();
        return Stack[TopIndex - 1];
    }
    // Reserves n cells (not cleared) and makes them the current frame.
    void PushFrame(int32_t n)
    {
        const int64_t top = static_cast<int64_t>(TopIndex) + n;
        if (n < 0) Underflow();
        if (top >= static_cast<int64_t>(Stack.size())) Grow(top + 1);
        TopIndex = static_cast<int32_t>(top);
        FrameIndex = TopIndex;
    }
    void PopFrame(int32_t n)
    {
        if (n < 0 || n > TopIndex) Underflow();
        TopIndex -= n;
    }
    // A call: a return address to returnTo pushed, then PushFrame(n) with function's marker,
    // holding the caller's frame index, in the frame's last cell. The locals between start
    // fresh (float 0.0, as an unset global), whatever the stack held there before.
    void PushCallFrame(int32_t returnTo, int32_t n, TSymbol* function)
    {
        const int32_t callerFrame = FrameIndex;
        if (n > 0 && static_cast<int64_t>(TopIndex) + 1 + n < static_cast<int64_t>(Stack.size())) {
            Stack[TopIndex] = TScriptValue::ReturnAddress(returnTo);
            FrameIndex = TopIndex += 1 + n;
        } else {
            // Growing, or a frame too small for a marker of its own.
            Push(TScriptValue::ReturnAddress(returnTo));
            PushFrame(n);
        }
        ClearLocals(TopIndex - n, TopIndex - 1);
        Stack[TopIndex - 1] = TScriptValue::FrameMarker(TDataType::FrameMarker, function, callerFrame);
    }
    // The cells from first up to end start fresh.
    void ClearLocals(int32_t first, int32_t end)
    {
        for (int32_t cell = first; cell < end; ++cell) Stack[cell] = TScriptValue();
    }
    // Negative indices count down from FrameIndex; others count from the bottom.
    TScriptValue& ResolveIndex(int32_t index)
    {
        const int64_t cell = index < 0 ? static_cast<int64_t>(FrameIndex) + index : index;
        if (cell < 0 || cell >= TopIndex) OutOfRange(index);
        return Stack[static_cast<size_t>(cell)];
    }
    void Resize(int32_t cells);
    // Makes room for at least needed cells, GrowthStep at a time, up to MaxCells.
    void Grow(int64_t needed);

private:
    [[noreturn]] static void Underflow();
    [[noreturn]] static void OutOfRange(int32_t index);
};

// A deferred call of a script function, due at Timer on the millisecond clock.
class TScriptTimeout {
public:
    int64_t Timer = 0;
    std::string FunctionName;
};
