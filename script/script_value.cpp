#include "script/script_value.h"

#include "platform/text.h"
#include "script/number_conversion.h"

#include <cmath>
#include <limits>
#include <stdexcept>

TScriptValue::TScriptValue(const TRuntimeValue& value) : payload_{}
{
    switch (value.DataType) {
    case TDataType::Float: payload_.Float = value.FloatValue; break;
    case TDataType::Int: *this = FromInt(value.IntegerValue); break;
    case TDataType::String: *this = FromText(value.StringValue); break;
    case TDataType::Object: *this = FromObject(value.ObjectValue); break;
    case TDataType::Null: *this = Cleared(); break;
    default:
        kind_ = static_cast<uint8_t>(value.DataType);
        int_ = value.InstructionIndex;
        payload_.Symbol = value.Symbol;
        break;
    }
}

TScriptValue TScriptValue::FromText(TSharedText text)
{
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("A script text cannot be longer than 2147483647 bytes.");
    TScriptValue v(TDataType::String, static_cast<int32_t>(text.size()));
    if ((v.payload_.Text = text.Detach())) v.shared_ = HoldsText;
    return v;
}

TScriptValue TScriptValue::FromObject(std::shared_ptr<TObject> object)
{
    TScriptValue v(TDataType::Object, 0);
    if (object) {
        v.payload_.Object = new TObjectHolder{1, std::move(object)};
        v.shared_ = HoldsObject;
    }
    return v;
}

const std::shared_ptr<TObject>& TScriptValue::Object() const
{
    static const std::shared_ptr<TObject> none;
    return shared_ == HoldsObject ? payload_.Object->Object : none;
}

void TScriptValue::ReleaseShared()
{
    if (shared_ == HoldsText) TSharedText::Release(payload_.Text);
    else if (--payload_.Object->Holders == 0) delete payload_.Object;
}

TScriptValue& TScriptValue::AssignShared(const TScriptValue& other)
{
    // Counted up first, so a value assigned to itself keeps its payload.
    other.Retain();
    Release();
    Bitwise(other);
    return *this;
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
    case TDataType::Float: return FloatToScriptInt(payload_.Float);
    case TDataType::Object: return ObjectPointer() ? 1 : 0;
    case TDataType::String: return ScriptTextToInt(Text());
    default: return 0;
    }
}

std::string TScriptValue::ToString() const
{
    switch (Kind()) {
    case TDataType::Float: return DoubleToText(payload_.Float);
    case TDataType::Int: return std::to_string(int_);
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
    case TDataType::Float: return payload_.Float != 0.0 && !std::isnan(payload_.Float);
    case TDataType::Int: return int_ != 0;
    case TDataType::String: return int_ != 0;
    case TDataType::Object: return ObjectPointer() != nullptr;
    default: return false;
    }
}

bool TScriptValue::EqualTo(const TScriptValue& other) const
{
    if (kind_ != other.kind_) return false;
    switch (Kind()) {
    case TDataType::Float:
        return payload_.Float == other.payload_.Float || std::isnan(payload_.Float) || std::isnan(other.payload_.Float);
    case TDataType::Object: return ObjectPointer() == other.ObjectPointer();
    case TDataType::String: return Text() == other.Text();
    case TDataType::Null: return true;
    case TDataType::Symbol: return payload_.Symbol == other.payload_.Symbol;
    case TDataType::SyncBoundary: return false;
    default: return int_ == other.int_;
    }
}

TRuntimeValue TScriptValue::ToRuntimeValue() const
{
    switch (Kind()) {
    case TDataType::Float: return TRuntimeValue::CreateFloat(payload_.Float);
    case TDataType::Int: return TRuntimeValue::CreateInteger(int_);
    case TDataType::String: return TRuntimeValue::CreateRealString(SharedText());
    case TDataType::Object: return TRuntimeValue::CreateObject(Object());
    case TDataType::Null: return TRuntimeValue::Cleared();
    default: {
        TRuntimeValue value;
        value.DataType = Kind();
        value.InstructionIndex = int_;
        value.Symbol = payload_.Symbol;
        return value;
    }
    }
}

void TScriptValue::AppendText(std::string_view tail)
{
    TSharedText text = SharedText();
    text += tail;
    *this = FromText(std::move(text));
}

void BalanceTypes(TScriptValue& left, TScriptValue& right)
{
    if (left.Kind() == right.Kind()) return;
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
