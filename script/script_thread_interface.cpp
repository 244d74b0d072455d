// What natives and hosts use to exchange values with a thread: arguments, results, variables.
#include "platform/text.h"
#include "script/compiled_script.h"
#include "script/script_process.h"
#include "script/script_thread.h"

void TScriptThread::ThrowParameterCountError(int32_t count) const
{
    Error("Function was called with incorrect number of parameters. Function takes " + std::to_string(count) +
          " parameters, it recieved " + std::to_string(GetParameterCount()) + ".");
}

void TScriptThread::ThrowNullParameterError(int32_t index) const
{
    Error("Function was called with a null parameter (index " + std::to_string(index) + ").");
}

void TScriptThread::ThrowMissingParameterError(int32_t index, int32_t count) const
{
    Error("Parameter " + std::to_string(index) + " was asked for, the function has " + std::to_string(count) + ".");
}

std::string TScriptThread::GetParameterString(int32_t index)
{
    const TRuntimeValue& value = GetParameter(index);
    switch (value.DataType) {
    case TDataType::String:
    case TDataType::Float:
    case TDataType::Int: return value.ToString();
    default: return "";
    }
}

double TScriptThread::ParameterAsFloat(const TRuntimeValue& value)
{
    switch (value.DataType) {
    case TDataType::String:
    case TDataType::Float:
    case TDataType::Int: return value.ToFloat();
    default: return 0.0;
    }
}

int32_t TScriptThread::ParameterAsInteger(const TRuntimeValue& value)
{
    switch (value.DataType) {
    case TDataType::String:
    case TDataType::Float:
    case TDataType::Int: return value.ToInt();
    default: return 0;
    }
}

std::shared_ptr<TObject> TScriptThread::GetParameterObject(int32_t index) { return GetParameter(index).ToObject(); }

void TScriptThread::SetReturnValueString(const std::string& text)
{
    _registers[4].DataType = TDataType::String;
    _registers[4].StringValue = text;
}

void TScriptThread::SetReturnValueObject(std::shared_ptr<TObject> object)
{
    _registers[4].DataType = TDataType::Object;
    _registers[4].ObjectValue = std::move(object);
}

void TScriptThread::SetReturnValue(const TRuntimeValue& value) { _registers[4] = value; }

void TScriptThread::PassParameterString(const std::string& text)
{
    _stack.PushEmpty(TDataType::String).StringValue = text;
    ++_passedParameterCount;
}

void TScriptThread::PassParameterFloat(double value)
{
    _stack.PushEmpty(TDataType::Float).FloatValue = value;
    ++_passedParameterCount;
}

void TScriptThread::PassParameterInteger(int32_t value)
{
    _stack.PushEmpty(TDataType::Int).IntegerValue = value;
    ++_passedParameterCount;
}

void TScriptThread::PassParameterObject(std::shared_ptr<TObject> object)
{
    _stack.PushEmpty(TDataType::Object).ObjectValue = std::move(object);
    ++_passedParameterCount;
}

void TScriptThread::PassParameter(const TRuntimeValue& value)
{
    _stack.Push(value);
    ++_passedParameterCount;
}

TRuntimeValue* TScriptThread::FindVariableCell(const std::string& name, size_t& from)
{
    const auto& symbols = Process->CompiledScript->_symbols;
    for (; from < symbols.size(); ++from) {
        const TSymbol& symbol = *symbols[from];
        if (symbol.Kind() != TSymbolKind::Variable || !EqualsIgnoreCase(symbol.Identifier, name)) continue;
        ++from;
        // A local resolves only while a frame holds it.
        try {
            return &ResolveStackIndex(static_cast<const TVariableSymbol&>(symbol).StackIndex);
        } catch (const TScriptStackFault&) {
            return nullptr;
        }
    }
    return nullptr;
}

TRuntimeValue* TScriptThread::GetVariable(const std::string& name)
{
    size_t from = 0;
    return FindVariableCell(name, from);
}

std::string TScriptThread::GetVariableString(const std::string& name)
{
    const TRuntimeValue* cell = GetVariable(name);
    return cell ? cell->ToString() : "";
}

double TScriptThread::GetVariableFloat(const std::string& name)
{
    const TRuntimeValue* cell = GetVariable(name);
    return cell ? cell->ToFloat() : 0.0;
}

int32_t TScriptThread::GetVariableInteger(const std::string& name)
{
    const TRuntimeValue* cell = GetVariable(name);
    return cell ? cell->ToInt() : 0;
}

std::shared_ptr<TObject> TScriptThread::GetVariableObject(const std::string& name)
{
    const TRuntimeValue* cell = GetVariable(name);
    return cell ? cell->ToObject() : nullptr;
}

void TScriptThread::SetVariableString(const std::string& name, const std::string& text)
{
    if (TRuntimeValue* cell = GetVariable(name)) {
        cell->DataType = TDataType::String;
        cell->StringValue = text;
    }
}

void TScriptThread::SetVariableFloat(const std::string& name, float value)
{
    if (TRuntimeValue* cell = GetVariable(name)) {
        cell->DataType = TDataType::Float;
        cell->FloatValue = value;
    }
}

void TScriptThread::SetVariableInteger(const std::string& name, int32_t value)
{
    if (TRuntimeValue* cell = GetVariable(name)) {
        cell->DataType = TDataType::Int;
        cell->IntegerValue = value;
    }
}

void TScriptThread::SetVariableObject(const std::string& name, std::shared_ptr<TObject> object)
{
    if (TRuntimeValue* cell = GetVariable(name)) {
        cell->DataType = TDataType::Object;
        cell->ObjectValue = std::move(object);
    }
}

void TScriptThread::SetVariable(const std::string& name, const TRuntimeValue& value)
{
    size_t from = 0;
    const auto& symbols = Process->CompiledScript->_symbols;
    while (from < symbols.size()) {
        if (TRuntimeValue* cell = FindVariableCell(name, from)) *cell = value;
    }
}
