#pragma once
// What the machine holds in its registers, stack cells, globals and list elements: a kind and
// the one payload of that kind, in 16 bytes. An int, a float, a text (a shared buffer and how
// much of it this value sees), an object (a shared holder of it), or the fields of a return
// address or frame marker. Texts and objects are shared between copies by a count that is not
// atomic: script values belong to the main thread, and no other thread may copy one.
//
// Storing a value stores all of it, kind and payload. Arithmetic changes a number in place,
// and the one field set apart is CMP's result, which lands in register 5's int slot whatever
// register 5 holds. TRuntimeValue, the record of instruction operands, is what hosts and
// natives exchange whole values as; the two convert into each other.
#include "script/runtime_value.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// An object a script value refers to, counted like texts.
struct TObjectHolder {
    int32_t Holders = 1;
    std::shared_ptr<TObject> Object;
};

class TScriptValue {
public:
    TScriptValue() noexcept : payload_{} {}  // float 0.0
    TScriptValue(const TScriptValue& other) noexcept
    {
        Bitwise(other);
        Retain();
    }
    TScriptValue(TScriptValue&& other) noexcept
    {
        Bitwise(other);
        other.Forget();
    }
    // Kind and the payload of that kind; frame and operand kinds keep index and symbol.
    TScriptValue(const TRuntimeValue& value);
    ~TScriptValue() { Release(); }

    TScriptValue& operator=(const TScriptValue& other) noexcept
    {
        // Numbers, the most copied, skip the counts.
        if (__builtin_expect((shared_ | other.shared_) != 0, 0)) return AssignShared(other);
        Bitwise(other);
        return *this;
    }
    TScriptValue& operator=(TScriptValue&& other) noexcept
    {
        if (this != &other) {
            Release();
            Bitwise(other);
            other.Forget();
        }
        return *this;
    }

    static TScriptValue FromInt(int32_t value) noexcept { return TScriptValue(TDataType::Int, value); }
    static TScriptValue FromFloat(double value) noexcept
    {
        TScriptValue v;
        v.payload_.Float = value;
        return v;
    }
    static TScriptValue FromText(TSharedText text);
    static TScriptValue FromObject(std::shared_ptr<TObject> object);
    // Kind null with nothing in it.
    static TScriptValue Cleared() noexcept { return TScriptValue(TDataType::Null, 0); }
    static TScriptValue ReturnAddress(int32_t instruction) noexcept
    {
        return TScriptValue(TDataType::ReturnAddress, instruction);
    }
    // A frame marker (or synchronous-call boundary) of a call of function from callerFrame.
    static TScriptValue FrameMarker(TDataType kind, TSymbol* function, int32_t callerFrame) noexcept
    {
        TScriptValue v(kind, callerFrame);
        v.payload_.Symbol = function;
        return v;
    }

    TDataType Kind() const { return static_cast<TDataType>(kind_); }
    bool Is(TDataType kind) const { return kind_ == static_cast<uint8_t>(kind); }
    // The int slot: an int's number, the instruction of a return address, the caller's frame
    // of a marker, CMP's result in register 5.
    int32_t Int() const { return int_; }
    int32_t InstructionIndex() const { return int_; }
    double Float() const { return payload_.Float; }
    std::string_view Text() const
    {
        return shared_ == HoldsText ? std::string_view(payload_.Text->Bytes.data(), static_cast<size_t>(int_))
                                     : std::string_view();
    }
    TSharedText SharedText() const { return TSharedText::Share(shared_ == HoldsText ? payload_.Text : nullptr, int_); }
    TObject* ObjectPointer() const { return shared_ == HoldsObject ? payload_.Object->Object.get() : nullptr; }
    const std::shared_ptr<TObject>& Object() const;
    TSymbol* Symbol() const { return payload_.Symbol; }

    // In place, the kind unchanged: an int's or a float's number, CMP's result (a text in the
    // register gives way, as its size shares the slot).
    void ChangeInt(int32_t value) { int_ = value; }
    void ChangeFloat(double value) { payload_.Float = value; }
    void SetCompareResult(int32_t result)
    {
        if (shared_ == HoldsText) *this = TScriptValue();
        int_ = result;
    }

    // The conversions every operation reads its operands through.
    double ToFloat() const { return kind_ == Float_ ? payload_.Float : kind_ == Int_ ? int_ : OtherToFloat(); }
    int32_t ToInt() const { return kind_ == Int_ ? int_ : OtherToInt(); }
    std::string ToString() const;
    std::shared_ptr<TObject> ToObject() const;
    // Truth for conditions: a non-zero number (not NaN), a non-empty text, a set object.
    bool IsTrue() const;
    bool EqualTo(const TScriptValue& other) const;
    TRuntimeValue ToRuntimeValue() const;
    operator TRuntimeValue() const { return ToRuntimeValue(); }

    void Clear() { *this = Cleared(); }
    void CoerceToFloat() { *this = FromFloat(ToFloat()); }
    void CoerceToInt() { *this = FromInt(ToInt()); }
    void CoerceToString() { *this = FromText(ToString()); }
    // A text's end gets the tail, in place when no other holder sees that far.
    void AppendText(std::string_view tail);

private:
    static constexpr uint8_t Float_ = static_cast<uint8_t>(TDataType::Float);
    static constexpr uint8_t Int_ = static_cast<uint8_t>(TDataType::Int);
    // What payload_ holds a count of.
    enum : uint8_t { NotShared = 0, HoldsText = 1, HoldsObject = 2 };

    TScriptValue(TDataType kind, int32_t slot) noexcept : kind_(static_cast<uint8_t>(kind)), int_(slot), payload_{} {}

    void Bitwise(const TScriptValue& other) { std::memcpy(static_cast<void*>(this), &other, sizeof *this); }
    // After a move: the count went with the payload.
    void Forget()
    {
        kind_ = Float_;
        shared_ = NotShared;
        int_ = 0;
        payload_.Float = 0.0;
    }
    void Retain() const
    {
        if (shared_ == HoldsText) ++payload_.Text->Holders;
        else if (shared_ == HoldsObject) ++payload_.Object->Holders;
    }
    // The payload stays as it was: every caller overwrites it next.
    void Release()
    {
        if (shared_) ReleaseShared();
    }
    void ReleaseShared();
    TScriptValue& AssignShared(const TScriptValue& other);
    double OtherToFloat() const;
    int32_t OtherToInt() const;

    uint8_t kind_ = Float_;
    uint8_t shared_ = NotShared;
    uint16_t unused_ = 0;
    int32_t int_ = 0;
    union {
        double Float;
        TSharedText::TBuffer* Text;
        TObjectHolder* Object;
        TSymbol* Symbol;
    } payload_;
};

// Brings the two operands of a two-operand instruction to a common kind, in place.
void BalanceTypes(TScriptValue& left, TScriptValue& right);
