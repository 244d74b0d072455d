#include "script/runtime_value.h"

#include "platform/text.h"
#include "script/number_conversion.h"

#include <cmath>

TRuntimeValue TRuntimeValue::CreateFloat(double value)
{
    TRuntimeValue v;
    v.FloatValue = value;
    return v;
}

TRuntimeValue TRuntimeValue::CreateInteger(int32_t value)
{
    TRuntimeValue v;
    v.DataType = TDataType::Int;
    v.IntegerValue = value;
    return v;
}

TRuntimeValue TRuntimeValue::CreateString(TSymbol* literal) { return CreateSymbol(literal); }

TRuntimeValue TRuntimeValue::CreateRealString(TSharedText text)
{
    TRuntimeValue v;
    v.DataType = TDataType::String;
    v.StringValue = std::move(text);
    return v;
}

TRuntimeValue TRuntimeValue::CreateStackIndex(int32_t index)
{
    TRuntimeValue v;
    v.DataType = TDataType::StackIndex;
    v.StackIndex = index;
    return v;
}

TRuntimeValue TRuntimeValue::CreateRegister(int32_t index)
{
    TRuntimeValue v;
    v.DataType = TDataType::Register;
    v.Register = index;
    return v;
}

TRuntimeValue TRuntimeValue::CreateSymbol(TSymbol* symbol)
{
    TRuntimeValue v;
    v.DataType = TDataType::Symbol;
    v.Symbol = symbol;
    return v;
}

TRuntimeValue TRuntimeValue::CreateObject(std::shared_ptr<TObject> object)
{
    TRuntimeValue v;
    v.DataType = TDataType::Object;
    v.ObjectValue = std::move(object);
    return v;
}

TRuntimeValue TRuntimeValue::CreateInstructionIndex(TJumpTargetSymbol* target)
{
    TRuntimeValue v;
    v.DataType = TDataType::InstructionIndex;
    v.JumpTargetSymbol = target;
    return v;
}

TRuntimeValue TRuntimeValue::Cleared()
{
    TRuntimeValue v;
    v.DataType = TDataType::Null;
    return v;
}

void TRuntimeValue::CopySharedPayloads(const TRuntimeValue& other)
{
    StringValue = other.StringValue;
    // Object counts change atomically, which costs more than the rest of a copy; a cell that
    // already holds the object (a stack cell that held it last round) keeps its count.
    const bool sameOwner = !ObjectValue.owner_before(other.ObjectValue) && !other.ObjectValue.owner_before(ObjectValue);
    if (ObjectValue != other.ObjectValue || !sameOwner) ObjectValue = other.ObjectValue;
}

bool TRuntimeValue::EqualTo(const TRuntimeValue& other) const
{
    if (DataType != other.DataType) return false;
    switch (DataType) {
    case TDataType::Float:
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
    default: return false;
    }
}

bool TRuntimeValue::IsTrue() const
{
    switch (DataType) {
    case TDataType::Float: return FloatValue != 0.0 && !std::isnan(FloatValue);
    case TDataType::Int: return IntegerValue != 0;
    case TDataType::String: return !StringValue.empty();
    case TDataType::Object: return ObjectValue != nullptr;
    default: return false;
    }
}

double TRuntimeValue::ToFloat() const
{
    switch (DataType) {
    case TDataType::Float: return FloatValue;
    case TDataType::Int: return IntegerValue;
    case TDataType::Object: return ObjectValue ? 1.0 : 0.0;
    case TDataType::String: return ScriptTextToFloat(std::string(StringValue.View()));
    default: return 0.0;
    }
}

int32_t TRuntimeValue::ToInt() const
{
    switch (DataType) {
    case TDataType::Float: return FloatToScriptInt(FloatValue);
    case TDataType::Int: return IntegerValue;
    case TDataType::Object: return ObjectValue ? 1 : 0;
    case TDataType::String: return ScriptTextToInt(StringValue.View());
    default: return 0;
    }
}

std::string TRuntimeValue::ToString() const
{
    switch (DataType) {
    case TDataType::Float: return DoubleToText(FloatValue);
    case TDataType::Int: return std::to_string(IntegerValue);
    case TDataType::Object: return ObjectValue ? "1" : "0";
    case TDataType::String: return std::string(StringValue.View());
    case TDataType::Null: return "null";
    default: return "0";
    }
}

std::shared_ptr<TObject> TRuntimeValue::ToObject() const
{
    return DataType == TDataType::Object ? ObjectValue : nullptr;
}

void TRuntimeValue::CoerceToFloat()
{
    FloatValue = ToFloat();
    DataType = TDataType::Float;
}

void TRuntimeValue::CoerceToInt()
{
    IntegerValue = ToInt();
    DataType = TDataType::Int;
}

void TRuntimeValue::CoerceToString()
{
    StringValue = ToString();
    DataType = TDataType::String;
}

void TRuntimeValue::CoerceToObject()
{
    ObjectValue = ToObject();
    DataType = TDataType::Object;
}

void BalanceTypes(TRuntimeValue& left, TRuntimeValue& right)
{
    if (left.DataType == right.DataType) return;
    switch (left.DataType) {
    case TDataType::Int:
        if (right.DataType == TDataType::Float) left.CoerceToFloat();
        else if (right.DataType == TDataType::String) left.CoerceToString();
        break;
    case TDataType::Float:
        if (right.DataType == TDataType::String) left.CoerceToString();
        break;
    case TDataType::String: right.CoerceToString(); break;
    default: break;
    }
}

int CompareScriptText(std::string_view left, std::string_view right)
{
    // UTF-8 bytes compared unsigned keep the order of the code points.
    return left.compare(right);
}
