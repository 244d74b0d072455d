/*
 * Builds, compares and converts the record form of a script value. Factories start from a default
 * record and fill the field that belongs to the kind. Truth, number and text conversions go
 * through a temporary TScriptValue, so both forms follow the same rules, and the coercions store
 * the result back in place. Fields outside the current kind may be stale, so DataType decides
 * which one is read.
 */
#include "script/runtime_value.h"

#include "script/script_value.h"

#include <cmath>

namespace {

TRuntimeValue OfKind(TDataType kind)
{
    TRuntimeValue value;
    value.DataType = kind;
    return value;
}

}  // namespace

// No kind is set, as a default record is already Float.
TRuntimeValue TRuntimeValue::CreateFloat(double value)
{
    TRuntimeValue v;
    v.FloatValue = value;
    return v;
}

// One field set beside the kind.
#define CREATE(name, Parameter, kind, field)                                   \
    TRuntimeValue TRuntimeValue::name(Parameter value)                         \
    {                                                                          \
        TRuntimeValue v = OfKind(TDataType::kind);                             \
        v.field = std::move(value);                                            \
        return v;                                                              \
    }
CREATE(CreateInteger, int32_t, Int, IntegerValue)
CREATE(CreateRealString, TSharedText, String, StringValue)
CREATE(CreateStackIndex, int32_t, StackIndex, StackIndex)
CREATE(CreateRegister, int32_t, Register, Register)
CREATE(CreateSymbol, TSymbol*, Symbol, Symbol)
CREATE(CreateObject, std::shared_ptr<TObject>, Object, ObjectValue)
CREATE(CreateInstructionIndex, TJumpTargetSymbol*, InstructionIndex, JumpTargetSymbol)
#undef CREATE

TRuntimeValue TRuntimeValue::CreateString(TSymbol* literal) { return CreateSymbol(literal); }

TRuntimeValue TRuntimeValue::Cleared() { return OfKind(TDataType::Null); }

// Replacing the whole record, not just the kind, also lets go of a text or object that a stale
// field still holds.
void TRuntimeValue::Clear() { *this = Cleared(); }

bool TRuntimeValue::EqualTo(const TRuntimeValue& other) const
{
    if (DataType != other.DataType) return false;
    switch (DataType) {
    case TDataType::Float:
        // NaN equals every float, so this equality is not transitive: 1.0 and 2.0 both equal NaN
        // but not each other.
        return FloatValue == other.FloatValue || std::isnan(FloatValue) || std::isnan(other.FloatValue);
    case TDataType::Int:
    case TDataType::ReturnAddress:
    case TDataType::FrameMarker: return IntegerValue == other.IntegerValue;
    case TDataType::StackIndex: return StackIndex == other.StackIndex;
    case TDataType::Register: return Register == other.Register;
    case TDataType::Symbol: return Symbol == other.Symbol;
    case TDataType::InstructionIndex: return InstructionIndex == other.InstructionIndex;
    case TDataType::Object: return ObjectValue == other.ObjectValue;
    case TDataType::String: return StringValue == other.StringValue;
    case TDataType::Null: return true;
    // SyncBoundary ends up here, so such a marker is unequal even to itself.
    default: return false;
    }
}

// The conversions are those of the machine's own values.
bool TRuntimeValue::IsTrue() const { return TScriptValue(*this).IsTrue(); }

double TRuntimeValue::ToFloat() const { return TScriptValue(*this).ToFloat(); }

int32_t TRuntimeValue::ToInt() const { return TScriptValue(*this).ToInt(); }

std::string TRuntimeValue::ToString() const { return TScriptValue(*this).ToString(); }

std::shared_ptr<TObject> TRuntimeValue::ToObject() const
{
    // An object coerced to an int still has ObjectValue set, hence the test of the kind.
    return DataType == TDataType::Object ? ObjectValue : nullptr;
}

// A coercion changes the kind and one field.
void TRuntimeValue::CoerceToFloat() { FloatValue = ToFloat(); DataType = TDataType::Float; }

// The conversion must run before the kind changes, because it picks the payload by the old kind.
void TRuntimeValue::CoerceToInt() { IntegerValue = ToInt(); DataType = TDataType::Int; }

void TRuntimeValue::CoerceToString() { StringValue = ToString(); DataType = TDataType::String; }

// A value of any other kind becomes an object value that holds null.
void TRuntimeValue::CoerceToObject() { ObjectValue = ToObject(); DataType = TDataType::Object; }

int CompareScriptText(std::string_view left, std::string_view right)
{
    // UTF-8 bytes compared unsigned keep the order of the code points.
    return left.compare(right);
}
