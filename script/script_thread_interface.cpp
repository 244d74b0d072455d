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

// GetParameter also ends here for an index in range when the stack is too short: with TopIndex 1
// and 3 parameters, index 0 gives cell 1 - (3 - 0) = -2.
void TScriptThread::ThrowMissingParameterError(int32_t index, int32_t count) const
{
    Error("Parameter " + std::to_string(index) + " was asked for, the function has " + std::to_string(count) + ".");
}

namespace {

// Natives read numbers and texts only: any other argument reads as 0 or an empty text.
bool IsNumberOrText(const TScriptValue& value)
{
    return value.Is(TDataType::Int) || value.Is(TDataType::Float) || value.Is(TDataType::String);
}

}  // namespace

std::string TScriptThread::GetParameterString(int32_t index)
{
    const TScriptValue& value = GetParameter(index);
    // The filter matters because ToString alone would give "1" for a set object and "null" for a
    // null value.
    return IsNumberOrText(value) ? value.ToString() : "";
}

double TScriptThread::ParameterAsFloat(const TScriptValue& value) { return IsNumberOrText(value) ? value.ToFloat() : 0.0; }

// Floats arrive here as well as texts, since GetParameterInteger handles ints itself; without the
// filter a set object would read as 1.
int32_t TScriptThread::ParameterAsInteger(const TScriptValue& value) { return IsNumberOrText(value) ? value.ToInt() : 0; }

std::shared_ptr<TObject> TScriptThread::GetParameterObject(int32_t index) { return GetParameter(index).ToObject(); }

// Register 4 carries the result to the GetReturnValue methods; CallFunction clears it when a
// script call begins.
void TScriptThread::SetReturnValueString(std::string_view text) { _registers[4] = TScriptValue::FromText(text); }

void TScriptThread::SetReturnValueObject(std::shared_ptr<TObject> object)
{
    _registers[4] = TScriptValue::FromObject(std::move(object));
}

void TScriptThread::PassParameterString(const std::string& text) { PassParameter(TScriptValue::FromText(text)); }

void TScriptThread::PassParameterFloat(double value) { PassParameter(TScriptValue::FromFloat(value)); }

void TScriptThread::PassParameterInteger(int32_t value) { PassParameter(TScriptValue::FromInt(value)); }

void TScriptThread::PassParameterObject(std::shared_ptr<TObject> object)
{
    PassParameter(TScriptValue::FromObject(std::move(object)));
}

// The typed PassParameter methods all end here, which keeps _passedParameterCount in step with the
// cells pushed. The push comes first, so one that throws is not counted.
void TScriptThread::PassParameter(const TScriptValue& value)
{
    _stack.Push(value);
    ++_passedParameterCount;
}

// Searches the symbols in order and returns the live cell, so writing through the pointer changes
// the variable. Null means either that no further symbol matches or that the match found is a
// local with no frame to resolve in.
TScriptValue* TScriptThread::FindVariableCell(const std::string& name, size_t& from)
{
    const auto& symbols = Process->CompiledScript->_symbols;
    for (; from < symbols.size(); ++from) {
        const TSymbol& symbol = *symbols[from];
        if (symbol.Kind() != TSymbolKind::Variable || !EqualsIgnoreCase(symbol.Identifier, name)) continue;
        // Moved on before resolving, so that a match that fails to resolve is passed too;
        // otherwise SetVariable would meet the same symbol again and loop forever.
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

TScriptValue* TScriptThread::GetVariable(const std::string& name)
{
    size_t from = 0;
    return FindVariableCell(name, from);
}

// A variable read as ToString, ToFloat, ToInt or ToObject read it; "", 0.0, 0 or null without one.
std::string TScriptThread::GetVariableString(const std::string& name)
{
    const TScriptValue* cell = GetVariable(name);
    return cell ? cell->ToString() : "";
}

double TScriptThread::GetVariableFloat(const std::string& name)
{
    const TScriptValue* cell = GetVariable(name);
    return cell ? cell->ToFloat() : 0.0;
}

int32_t TScriptThread::GetVariableInteger(const std::string& name)
{
    const TScriptValue* cell = GetVariable(name);
    return cell ? cell->ToInt() : 0;
}

std::shared_ptr<TObject> TScriptThread::GetVariableObject(const std::string& name)
{
    const TScriptValue* cell = GetVariable(name);
    return cell ? cell->ToObject() : nullptr;
}

// The first variable of the name gets the value; nothing when there is none.
void TScriptThread::SetVariableString(const std::string& name, const std::string& text)
{
    if (TScriptValue* cell = GetVariable(name)) *cell = TScriptValue::FromText(text);
}

void TScriptThread::SetVariableFloat(const std::string& name, float value)
{
    // The cell becomes a float whatever kind it held before.
    if (TScriptValue* cell = GetVariable(name)) cell->SetFloat(value);
}

void TScriptThread::SetVariableInteger(const std::string& name, int32_t value)
{
    if (TScriptValue* cell = GetVariable(name)) cell->SetInt(value);
}

void TScriptThread::SetVariableObject(const std::string& name, std::shared_ptr<TObject> object)
{
    // A null pointer still stores a value of kind object, which then reads as "0" and counts as
    // false.
    if (TScriptValue* cell = GetVariable(name)) *cell = TScriptValue::FromObject(std::move(object));
}

// Unlike the typed setters, this writes to each variable of the name that resolves. With matches
// at symbols 2 and 5, from goes 0, 3, 6 and then to the end; a local without a frame is skipped
// and the search goes on.
void TScriptThread::SetVariable(const std::string& name, const TScriptValue& value)
{
    size_t from = 0;
    const auto& symbols = Process->CompiledScript->_symbols;
    while (from < symbols.size()) {
        if (TScriptValue* cell = FindVariableCell(name, from)) *cell = value;
    }
}
