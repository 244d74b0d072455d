#include "script/natives/native_arguments.h"

#include "script/script_list.h"
#include "script/virtual_machine.h"

TScriptList& ListArgument(TScriptThread& thread, int32_t index)
{
    const TRuntimeValue& argument = thread.GetParameter(index);
    TObject* const object = argument.DataType == TDataType::Object ? argument.ObjectValue.get() : nullptr;
    auto* const list = AsScriptList(object);
    if (!list) thread.ThrowNullParameterError(index);
    return *list;
}

TRuntimeValue ValueArgument(TScriptThread& thread, int32_t index)
{
    const TRuntimeValue& cell = thread.GetParameter(index);
    switch (cell.DataType) {
    case TDataType::Float: return TRuntimeValue::CreateFloat(cell.FloatValue);
    case TDataType::Int: return TRuntimeValue::CreateInteger(cell.IntegerValue);
    case TDataType::String: return TRuntimeValue::CreateRealString(cell.StringValue);
    case TDataType::Object: return TRuntimeValue::CreateObject(cell.ObjectValue);
    case TDataType::Null: return TRuntimeValue::Cleared();
    default: return cell;
    }
}

std::shared_ptr<TScriptList> NewScriptList() { return std::make_shared<TScriptList>(); }

void RegisterNatives(std::initializer_list<TNativeEntry> natives)
{
    for (const auto& native : natives) {
        const TNativeFunction* existing = TVirtualMachine::FindFunction(native.Name);
        if (existing && existing->Name == native.Name) {
            const auto* handler = existing->Callback.target<void (*)(TScriptThread&)>();
            if (handler && *handler == native.Handler) continue;
        }
        TVirtualMachine::RegisterFunction(native.Name, native.Handler);
    }
}
