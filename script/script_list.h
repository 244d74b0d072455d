#pragma once
// The list object that scripts enumerate: its elements are runtime values, never bare objects.
#include "script/runtime_value.h"

#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

// What a list keeps of a value: its kind and the fields a script can read. The operand fields
// of instructions and frames mean nothing in a list and are not kept, so a long list needs a
// little over half the memory of whole values.
struct TListValue {
    TDataType DataType = TDataType::Null;
    int32_t IntegerValue = 0;
    double FloatValue = 0.0;
    TSharedText StringValue;
    std::shared_ptr<TObject> ObjectValue;

    TListValue() = default;
    TListValue(const TRuntimeValue& value)
        : DataType(value.DataType), IntegerValue(value.IntegerValue), FloatValue(value.FloatValue),
          StringValue(value.StringValue), ObjectValue(value.ObjectValue)
    {
    }
    TListValue(TRuntimeValue&& value)
        : DataType(value.DataType), IntegerValue(value.IntegerValue), FloatValue(value.FloatValue),
          StringValue(std::move(value.StringValue)), ObjectValue(std::move(value.ObjectValue))
    {
    }
    operator TRuntimeValue() const
    {
        TRuntimeValue value;
        value.DataType = DataType;
        value.IntegerValue = IntegerValue;
        value.FloatValue = FloatValue;
        value.StringValue = StringValue;
        value.ObjectValue = ObjectValue;
        return value;
    }
    bool EqualTo(const TRuntimeValue& other) const { return TRuntimeValue(*this).EqualTo(other); }
    std::string ToString() const { return TRuntimeValue(*this).ToString(); }
};

class TScriptList : public TObject {
public:
    std::deque<TListValue> Values;
};

// The object as a script list, or null. The exact class is tested first, which costs far less
// than the cast and nearly always answers.
inline TScriptList* AsScriptList(TObject* object)
{
    if (!object) return nullptr;
    return typeid(*object) == typeid(TScriptList) ? static_cast<TScriptList*>(object) : dynamic_cast<TScriptList*>(object);
}
