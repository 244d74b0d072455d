#include "script/runtime_value.h"

#include "platform/text.h"
#include "script/script_value.h"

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

void TRuntimeValue::Clear() { *this = Cleared(); }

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

// The conversions are those of the machine's own values.
bool TRuntimeValue::IsTrue() const { return TScriptValue(*this).IsTrue(); }

double TRuntimeValue::ToFloat() const { return TScriptValue(*this).ToFloat(); }

int32_t TRuntimeValue::ToInt() const { return TScriptValue(*this).ToInt(); }

std::string TRuntimeValue::ToString() const { return TScriptValue(*this).ToString(); }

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
