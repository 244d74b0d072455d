#pragma once
// The one value type of the script engine: a kind and its payload, copied by value. Every
// operand, register, stack cell, global and script-list element is one.
#include "platform/object.h"
#include "script/shared_text.h"

#include <cstdint>
#include <memory>
#include <string>

class TSymbol;
class TJumpTargetSymbol;

enum class TDataType : int32_t {
    Float = 0,
    Int = 1,
    StackIndex = 2,
    Register = 3,
    Symbol = 4,
    InstructionIndex = 5,
    Object = 6,
    String = 7,
    ReturnAddress = 8,
    FrameMarker = 9,
    SyncBoundary = 10,  // a frame marker that ends a synchronous invocation
    Null = 11,
};

class TRuntimeValue {
public:
    // Only the field of the current kind counts; the others keep whatever they held, as
    // conversions in place change the kind and one field only.
    TDataType DataType = TDataType::Float;
    int32_t IntegerValue = 0;
    double FloatValue = 0.0;
    TSharedText StringValue;
    std::shared_ptr<TObject> ObjectValue;
    // The operand and frame fields: no kind uses two of the same union, so each union holds
    // one, which keeps a value (register, stack cell, global) to one cache line.
    union {
        int32_t Register = 0;
        int32_t InstructionIndex;  // also the return instruction and the saved frame index
        int32_t SymbolIndex;
        int32_t StackIndex;
    };
    // Symbols are owned by their compiled script or compiler tree, which outlive the values.
    union {
        TJumpTargetSymbol* JumpTargetSymbol = nullptr;
        TSymbol* Symbol;  // also the called function of a frame marker
    };

    TRuntimeValue() = default;
    TRuntimeValue(const TRuntimeValue&) = default;
    TRuntimeValue(TRuntimeValue&&) noexcept = default;
    TRuntimeValue& operator=(TRuntimeValue&&) noexcept = default;
    // Every field, as the default would; numbers, the most copied, skip the shared payloads.
    __attribute__((always_inline)) TRuntimeValue& operator=(const TRuntimeValue& other)
    {
        // One test for all four, as numbers rarely have any of them.
        if ((StringValue.size() | other.StringValue.size() | reinterpret_cast<uintptr_t>(ObjectValue.get()) |
             reinterpret_cast<uintptr_t>(other.ObjectValue.get())) != 0)
            CopySharedPayloads(other);
        // Kind and int are read apart: the interpreter often has just written one of them alone,
        // and one wide read across both would wait for that narrow write to retire.
        TDataType kind = other.DataType;
        int32_t integer = other.IntegerValue;
        asm("" : "+r"(kind), "+r"(integer));
        DataType = kind;
        IntegerValue = integer;
        FloatValue = other.FloatValue;
        Register = other.Register;
        Symbol = other.Symbol;
        return *this;
    }

    static TRuntimeValue CreateFloat(double value);
    static TRuntimeValue CreateInteger(int32_t value);
    static TRuntimeValue CreateString(TSymbol* literal);
    static TRuntimeValue CreateRealString(TSharedText text);
    static TRuntimeValue CreateStackIndex(int32_t index);
    static TRuntimeValue CreateRegister(int32_t index);
    static TRuntimeValue CreateSymbol(TSymbol* symbol);
    static TRuntimeValue CreateObject(std::shared_ptr<TObject> object);
    static TRuntimeValue CreateInstructionIndex(TJumpTargetSymbol* target);
    // Kind null with every payload empty.
    static TRuntimeValue Cleared();

    void Clear();
    bool EqualTo(const TRuntimeValue& other) const;
    // Truth for conditions: a non-zero number (not NaN), a non-empty text, a set object.
    bool IsTrue() const;

    double ToFloat() const;
    int32_t ToInt() const;
    std::string ToString() const;
    std::shared_ptr<TObject> ToObject() const;

    void CoerceToFloat();
    void CoerceToInt();
    void CoerceToString();
    void CoerceToObject();

private:
    void CopySharedPayloads(const TRuntimeValue& other);
};

// Inline: RETURN clears every cell of a frame.
inline void TRuntimeValue::Clear()
{
    DataType = TDataType::Null;
    IntegerValue = 0;
    FloatValue = 0.0;
    if (!StringValue.empty()) StringValue = TSharedText();
    if (ObjectValue) ObjectValue.reset();
    Register = 0;
    Symbol = nullptr;
}

// Brings the two operands of a two-operand instruction to a common kind, in place.
void BalanceTypes(TRuntimeValue& left, TRuntimeValue& right);
// Texts order by code point ("B" before "a", "a" before "ab"); negative, zero or positive.
int CompareScriptText(std::string_view left, std::string_view right);
