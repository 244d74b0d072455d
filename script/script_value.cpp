/*
 * Builds script values from texts, objects and runtime records, converts and compares them, and
 * lets go of what they share. A value made from a text or object takes over one count of its
 * buffer or holder; copies add to that count, and the release that brings it to zero destroys the
 * payload. The header converts the commonest number cases inline and leaves the remaining kinds to
 * the functions here.
 */
#include "script/script_value.h"

#include "platform/text.h"
#include "script/number_conversion.h"
#include "script/script_list.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <type_traits>

TScriptValue::TScriptValue(const TRuntimeValue& value)
{
    switch (value.DataType) {
    case TDataType::Float: payload_ = std::bit_cast<uint64_t>(value.FloatValue); break;
    case TDataType::Int: *this = FromInt(value.IntegerValue); break;
    case TDataType::String: *this = FromText(value.StringValue); break;
    case TDataType::Object: *this = FromObject(value.ObjectValue); break;
    case TDataType::Null: *this = Cleared(); break;
    default: *this = TScriptValue(Head(value.DataType, value.InstructionIndex), reinterpret_cast<uintptr_t>(value.Symbol)); break;
    }
}

void TScriptValue::CoerceToString()
{
    // An int, the usual operand beside a text, is written straight into the text's buffer.
    if (Is(TDataType::Int)) {
        // The longest int, -2147483648, takes 11 characters, so the conversion cannot fail; no
        // terminator is written, hence the explicit length.
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, Int());
        *this = FromText(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
        return;
    }
    *this = FromText(ToString());
}

TScriptValue TScriptValue::FromText(TSharedText text)
{
    // The length is kept in the signed 32-bit int slot, which could not hold a larger one.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("A script text cannot be longer than 2147483647 bytes.");
    const auto size = static_cast<int32_t>(text.size());
    TSharedText::TBuffer* buffer = text.Detach();
    return TScriptValue(Head(TDataType::String, size, buffer ? HoldsText : NotShared), reinterpret_cast<uintptr_t>(buffer));
}

TScriptValue TScriptValue::FromObject(std::shared_ptr<TObject> object)
{
    if (!object) return TScriptValue(Head(TDataType::Object, 0), 0);
    // Looked up before object is moved into the holder, as the move leaves object empty.
    TScriptList* const list = AsScriptList(object.get());
    return TScriptValue(Head(TDataType::Object, 0, HoldsObject),
                        reinterpret_cast<uintptr_t>(new TObjectHolder{1, std::move(object), list}));
}

const std::shared_ptr<TObject>& TScriptValue::Object() const
{
    // Gives values without an object something to refer to. A reference into a holder lasts only
    // as long as that holder.
    static const std::shared_ptr<TObject> none;
    return Shared() == HoldsObject ? Pointer<TObjectHolder>()->Object : none;
}

// Holders() reads the count through the payload, whatever it holds.
static_assert(std::is_standard_layout_v<TSharedText::TBuffer> && offsetof(TSharedText::TBuffer, Holders) == 0);
static_assert(std::is_standard_layout_v<TObjectHolder> && offsetof(TObjectHolder, Holders) == 0);

void TScriptValue::ReleaseShared()
{
    // Needs a shared payload, which Release checks for. Head and payload still point at it
    // afterwards, so the caller must overwrite both.
    if (--Holders() == 0) Destroy();
}

void TScriptValue::Destroy()
{
    // DeleteBuffer may keep a short text's buffer for reuse. Deleting a holder drops its
    // reference, and the object lives on if others own it.
    if (Shared() == HoldsText) TSharedText::DeleteBuffer(Pointer<TSharedText::TBuffer>());
    else delete Pointer<TObjectHolder>();
}

double TScriptValue::OtherToFloat() const
{
    switch (Kind()) {
    case TDataType::Object: return ObjectPointer() ? 1.0 : 0.0;
    case TDataType::String: return ScriptTextToFloat(std::string(Text()));
    default: return 0.0;
    }
}

int32_t TScriptValue::OtherToInt() const
{
    switch (Kind()) {
    case TDataType::Float: return FloatToScriptInt(Float());
    case TDataType::Object: return ObjectPointer() ? 1 : 0;
    case TDataType::String: return ScriptTextToInt(Text());
    default: return 0;
    }
}

std::string TScriptValue::ToString() const
{
    switch (Kind()) {
    case TDataType::Float: return DoubleToText(Float());
    case TDataType::Int: return std::to_string(Int());
    case TDataType::Object: return ObjectPointer() ? "1" : "0";
    case TDataType::String: return std::string(Text());
    case TDataType::Null: return "null";
    default: return "0";
    }
}

std::shared_ptr<TObject> TScriptValue::ToObject() const { return Object(); }

bool TScriptValue::IsTrue() const
{
    switch (Kind()) {
    case TDataType::Float: return Float() != 0.0 && !std::isnan(Float());
    case TDataType::Int:
    // A text's int slot is its length, so "0" is true and "" is false.
    case TDataType::String: return Int() != 0;
    case TDataType::Object: return ObjectPointer() != nullptr;
    default: return false;
    }
}

bool TScriptValue::EqualTo(const TScriptValue& other) const
{
    // Nothing is converted for the comparison: int 1 and float 1.0 are not equal here.
    if (Kind() != other.Kind()) return false;
    switch (Kind()) {
    case TDataType::Float: return Float() == other.Float() || std::isnan(Float()) || std::isnan(other.Float());
    case TDataType::Object: return ObjectPointer() == other.ObjectPointer();
    case TDataType::String: return Text() == other.Text();
    case TDataType::Null: return true;
    case TDataType::Symbol: return Symbol() == other.Symbol();
    case TDataType::SyncBoundary: return false;
    default: return Int() == other.Int();
    }
}

TRuntimeValue TScriptValue::ToRuntimeValue() const
{
    switch (Kind()) {
    case TDataType::Float: return TRuntimeValue::CreateFloat(Float());
    case TDataType::Int: return TRuntimeValue::CreateInteger(Int());
    case TDataType::String: return TRuntimeValue::CreateRealString(SharedText());
    case TDataType::Object: return TRuntimeValue::CreateObject(Object());
    case TDataType::Null: return TRuntimeValue::Cleared();
    default: {
        TRuntimeValue value;
        value.DataType = Kind();
        value.InstructionIndex = Int();
        value.Symbol = Symbol();
        return value;
    }
    }
}

void TScriptValue::AppendText(std::string_view tail)
{
    // This second hold on the buffer means the append works in place only when this value sees the
    // buffer to its end. If A and B share "ab", appending "c" to A extends the buffer to "abc"
    // while B still sees 2 bytes; appending "d" to B then finds 2 against 3 and copies into a new
    // buffer, "abd".
    TSharedText text = SharedText();
    text += tail;
    *this = FromText(std::move(text));
}
