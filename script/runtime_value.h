#pragma once
// The record of a script value with every field apart: what instruction operands are, and what
// hosts and natives exchange whole values as. The machine itself holds TScriptValue (a kind
// and one payload); the two convert into each other.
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
    // The operand and frame fields: no kind uses two of the same union.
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

    TDataType Kind() const { return DataType; }
    bool Is(TDataType kind) const { return DataType == kind; }
};

// BalanceTypes for operands of different kinds, out of line: converting costs far more than
// the call.
template <class TValue>
__attribute__((noinline)) void BalanceDifferentTypes(TValue& left, TValue& right)
{
    switch (left.Kind()) {
    case TDataType::Int:
        if (right.Is(TDataType::Float)) left.CoerceToFloat();
        else if (right.Is(TDataType::String)) left.CoerceToString();
        break;
    case TDataType::Float:
        if (right.Is(TDataType::String)) left.CoerceToString();
        break;
    case TDataType::String: right.CoerceToString(); break;
    default: break;
    }
}

// Brings the two operands of a two-operand instruction to a common kind, in place: records
// like these and the machine's own values (script_value.h) alike. Inline, as operands of one
// kind, the most common, need nothing.
template <class TValue>
inline void BalanceTypes(TValue& left, TValue& right)
{
    if (left.Kind() != right.Kind()) BalanceDifferentTypes(left, right);
}
// Texts order by code point ("B" before "a", "a" before "ab"); negative, zero or positive.
int CompareScriptText(std::string_view left, std::string_view right);
