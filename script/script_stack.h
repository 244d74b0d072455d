#pragma once
// A script thread's value stack (expression values and call frames) and its deferred calls.
#include "script/runtime_value.h"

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

    std::vector<TRuntimeValue> Stack;
    int32_t TopIndex = 0;
    int32_t FrameIndex = 0;  // just above the current frame's marker

    static TScriptStack Create(int32_t cells);

    void Push(const TRuntimeValue& value)
    {
        if (TopIndex >= static_cast<int32_t>(Stack.size())) Grow(TopIndex + 1);
        Stack[TopIndex++] = value;
    }
    // Clears the next cell, gives it the kind and returns it.
    TRuntimeValue& PushEmpty(TDataType kind)
    {
        if (TopIndex >= static_cast<int32_t>(Stack.size())) Grow(TopIndex + 1);
        TRuntimeValue& cell = Stack[TopIndex++];
        cell.Clear();
        cell.DataType = kind;
        return cell;
    }
    // The cell keeps its value until the next push overwrites it.
    TRuntimeValue& Pop()
    {
        if (TopIndex <= 0) Underflow();
        return Stack[--TopIndex];
    }
    TRuntimeValue& Peek()
    {
        if (TopIndex <= 0) Underflow();
        return Stack[TopIndex - 1];
    }
    // Reserves n cells (not cleared) and makes them the current frame.
    void PushFrame(int32_t n);
    void PopFrame(int32_t n)
    {
        if (n < 0 || n > TopIndex) Underflow();
        TopIndex -= n;
    }
    // A call: PushEmpty of a return address to returnTo, then PushFrame(n). Returns the frame's
    // last cell, its marker, which gets the caller's frame index.
    TRuntimeValue& PushCallFrame(int32_t returnTo, int32_t n)
    {
        const int32_t callerFrame = FrameIndex;
        const int64_t top = static_cast<int64_t>(TopIndex) + 1 + n;
        if (n > 0 && top < static_cast<int64_t>(Stack.size())) {
            TRuntimeValue& returnAddress = Stack[TopIndex];
            returnAddress.Clear();
            returnAddress.DataType = TDataType::ReturnAddress;
            returnAddress.InstructionIndex = returnTo;
            TopIndex = static_cast<int32_t>(top);
            FrameIndex = TopIndex;
        } else {
            // Growing, or a frame too small for a marker of its own.
            PushEmpty(TDataType::ReturnAddress).InstructionIndex = returnTo;
            PushFrame(n);
        }
        TRuntimeValue& marker = Stack[TopIndex - 1];
        marker.InstructionIndex = callerFrame;
        return marker;
    }
    // Negative indices count down from FrameIndex; others count from the bottom.
    TRuntimeValue& ResolveIndex(int32_t index)
    {
        const int64_t cell = index < 0 ? static_cast<int64_t>(FrameIndex) + index : index;
        if (cell < 0 || cell >= TopIndex) OutOfRange(index);
        return Stack[static_cast<size_t>(cell)];
    }
    void Resize(int32_t cells);

private:
    // Makes room for at least needed cells, GrowthStep at a time, up to MaxCells.
    void Grow(int64_t needed);
    [[noreturn]] static void Underflow();
    [[noreturn]] static void OutOfRange(int32_t index);
};

// A deferred call of a script function, due at Timer on the millisecond clock.
class TScriptTimeout {
public:
    int64_t Timer = 0;
    std::string FunctionName;

    static TScriptTimeout Create(int64_t ms, std::string name);
};
