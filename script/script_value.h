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

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TScriptList;

// An object a script value refers to, counted like texts, and the object as a script list
// (null for any other), which natives on lists ask for at every call.
struct TObjectHolder {
    int32_t Holders = 1;
    std::shared_ptr<TObject> Object;
    TScriptList* List = nullptr;
};

class TScriptValue {
public:
    TScriptValue() noexcept = default;  // float 0.0
    TScriptValue(const TScriptValue& other) noexcept : head_(other.head_), payload_(other.payload_) { Retain(); }
    TScriptValue(TScriptValue&& other) noexcept : head_(other.head_), payload_(other.payload_) { other.Forget(); }
    // Kind and the payload of that kind; frame and operand kinds keep index and symbol.
    TScriptValue(const TRuntimeValue& value);
    ~TScriptValue() { Release(); }

    // Inline everywhere, even in the interpreter's long loop: a copy is a few instructions.
    __attribute__((always_inline)) TScriptValue& operator=(const TScriptValue& other) noexcept
    {
        // Numbers, the most copied, skip the counts, and so does the same text or object again
        // (a cell written each round of a loop); otherwise the new payload is counted up
        // first, so a value assigned a copy of itself keeps it.
        if (__builtin_expect(((head_ | other.head_) & SharedMask) != 0, 0) &&
            (head_ != other.head_ || payload_ != other.payload_)) {
            other.Retain();
            if (Shared() && --Holders() == 0) Destroy();
        }
        head_ = other.head_;
        payload_ = other.payload_;
        return *this;
    }
    TScriptValue& operator=(TScriptValue&& other) noexcept
    {
        if (this != &other) {
            Store(other.head_, other.payload_);
            other.Forget();
        }
        return *this;
    }

    // A value made for this cell, what the cell held let go of: a move without the check for
    // a move of itself, which a new value cannot be.
    void Replace(TScriptValue&& made) noexcept
    {
        Store(made.head_, made.payload_);
        made.Forget();
    }

    static TScriptValue FromInt(int32_t value) noexcept { return TScriptValue(Head(TDataType::Int, value), 0); }
    static TScriptValue FromFloat(double value) noexcept
    {
        return TScriptValue(Head(TDataType::Float, 0), std::bit_cast<uint64_t>(value));
    }
    static TScriptValue FromText(TSharedText text);
    static TScriptValue FromObject(std::shared_ptr<TObject> object);
    // Kind null with nothing in it.
    static TScriptValue Cleared() noexcept { return TScriptValue(Head(TDataType::Null, 0), 0); }
    static TScriptValue ReturnAddress(int32_t instruction) noexcept
    {
        return TScriptValue(Head(TDataType::ReturnAddress, instruction), 0);
    }
    // A frame marker (or synchronous-call boundary) of a call of function from callerFrame.
    static TScriptValue FrameMarker(TDataType kind, TSymbol* function, int32_t callerFrame) noexcept
    {
        return TScriptValue(Head(kind, callerFrame), reinterpret_cast<uintptr_t>(function));
    }

    // A number, or nothing, stored as the whole value in place.
    void SetInt(int32_t value) noexcept { Store(Head(TDataType::Int, value), 0); }
    void SetFloat(double value) noexcept { Store(Head(TDataType::Float, 0), std::bit_cast<uint64_t>(value)); }
    void Clear() noexcept { Store(Head(TDataType::Null, 0), 0); }
    // An int where the value is known to hold an int, which has nothing to let go of.
    void SetIntOverInt(int32_t value) noexcept
    {
        head_ = Head(TDataType::Int, value);
        payload_ = 0;
    }

    TDataType Kind() const { return static_cast<TDataType>(head_ & 0xFF); }
    bool Is(TDataType kind) const { return (head_ & 0xFF) == static_cast<uint8_t>(kind); }
    // The int slot: an int's number, the instruction of a return address, the caller's frame
    // of a marker, CMP's result in register 5.
    int32_t Int() const { return static_cast<int32_t>(head_ >> 32); }
    int32_t InstructionIndex() const { return Int(); }
    double Float() const { return std::bit_cast<double>(payload_); }
    std::string_view Text() const
    {
        return Shared() == HoldsText ? std::string_view(Pointer<TSharedText::TBuffer>()->Bytes.data(), static_cast<size_t>(Int()))
                                     : std::string_view();
    }
    TSharedText SharedText() const
    {
        return TSharedText::Share(Shared() == HoldsText ? Pointer<TSharedText::TBuffer>() : nullptr, Int());
    }
    TObject* ObjectPointer() const { return Shared() == HoldsObject ? Pointer<TObjectHolder>()->Object.get() : nullptr; }
    TScriptList* List() const { return Shared() == HoldsObject ? Pointer<TObjectHolder>()->List : nullptr; }
    const std::shared_ptr<TObject>& Object() const;
    TSymbol* Symbol() const { return Pointer<TSymbol>(); }

    // In place, the kind unchanged: an int's or a float's number, CMP's result (a text in the
    // register gives way, as its size shares the slot).
    void ChangeInt(int32_t value) { head_ = (head_ & 0xFFFFFFFF) | (static_cast<uint64_t>(static_cast<uint32_t>(value)) << 32); }
    void ChangeFloat(double value) { payload_ = std::bit_cast<uint64_t>(value); }
    void SetCompareResult(int32_t result)
    {
        if (Shared() == HoldsText) *this = TScriptValue();
        ChangeInt(result);
    }

    // The conversions every operation reads its operands through.
    double ToFloat() const { return Is(TDataType::Float) ? Float() : Is(TDataType::Int) ? Int() : OtherToFloat(); }
    int32_t ToInt() const { return Is(TDataType::Int) ? Int() : OtherToInt(); }
    std::string ToString() const;
    std::shared_ptr<TObject> ToObject() const;
    // Truth for conditions: a non-zero number (not NaN), a non-empty text, a set object.
    bool IsTrue() const;
    bool EqualTo(const TScriptValue& other) const;
    TRuntimeValue ToRuntimeValue() const;
    operator TRuntimeValue() const { return ToRuntimeValue(); }

    void CoerceToFloat() { *this = FromFloat(ToFloat()); }
    void CoerceToString();
    // A text's end gets the tail, in place when no other holder sees that far.
    void AppendText(std::string_view tail);

    // The cells from first up to last let go of their texts and objects, which leaves those
    // cleared; numbers and the rest stay as they were. Inline, as every return does it.
    __attribute__((always_inline)) static void ReleaseTextsAndObjects(TScriptValue* first, TScriptValue* last)
    {
        // Two cells at a time, then the one left: a frame holds few.
        uint64_t heads = 0;
        const TScriptValue* cell = first;
        for (; last - cell >= 2; cell += 2) heads |= cell[0].head_ | cell[1].head_;
        if (cell != last) heads |= cell->head_;
        if (__builtin_expect((heads & SharedMask) == 0, 1)) return;
        for (TScriptValue* cell = first; cell != last; ++cell) {
            if (cell->Shared()) cell->Clear();
        }
    }

private:
    // What the payload holds a count of.
    enum : uint8_t { NotShared = 0, HoldsText = 1, HoldsObject = 2 };
    static constexpr uint64_t SharedMask = 0xFF00;

    // Kind, what the payload holds a count of, and the int slot, as one word: a value is
    // always written and read whole words at a time, so a read just after a write is served
    // from that write.
    static constexpr uint64_t Head(TDataType kind, int32_t slot, uint8_t shared = NotShared)
    {
        return static_cast<uint8_t>(kind) | static_cast<uint64_t>(shared) << 8 |
               static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32;
    }
    TScriptValue(uint64_t head, uint64_t payload) noexcept : head_(head), payload_(payload) {}

    uint8_t Shared() const { return static_cast<uint8_t>(head_ >> 8); }
    template <class T>
    T* Pointer() const
    {
        return reinterpret_cast<T*>(static_cast<uintptr_t>(payload_));
    }
    __attribute__((always_inline)) void Store(uint64_t head, uint64_t payload)
    {
        Release();
        head_ = head;
        payload_ = payload;
    }
    // After a move: the count went with the payload.
    void Forget()
    {
        head_ = Head(TDataType::Float, 0);
        payload_ = 0;
    }
    // A text's buffer and an object's holder both begin with their count of holders.
    int32_t& Holders() const { return *Pointer<int32_t>(); }
    void Retain() const
    {
        if (Shared()) ++Holders();
    }
    // The payload stays as it was: every caller overwrites it next.
    void Release()
    {
        if (Shared()) ReleaseShared();
    }
    void ReleaseShared();
    void Destroy();  // of the payload whose last holder let go
    double OtherToFloat() const;
    int32_t OtherToInt() const;

    uint64_t head_ = Head(TDataType::Float, 0);
    uint64_t payload_ = 0;  // a float's bits, or the text buffer, object holder or symbol
};
