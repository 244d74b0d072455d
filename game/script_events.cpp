/*
 * Calls script functions by event name and builds the values passed to them. InvokeGuarded looks
 * through the thread's call stack and pause flag before it passes anything, so a refused event
 * leaves no parameters behind on the thread.
 */
#include "game/script_events.h"

#include "platform/phase_clock.h"
#include "platform/text.h"
#include "script/script_list.h"
#include "script/script_thread.h"
#include "world/entity.h"

namespace {

// The name must already be in lower case, since only the stack's side is converted here.
bool OnCallStack(const TScriptThread& thread, const std::string& lowerName)
{
    for (const TFunctionSymbol* function : thread._callStack)
        if (function && ToLower(function->Identifier) == lowerName) return true;
    return false;
}

bool IsNullArgument(const TRuntimeValue& value)
{
    return value.DataType == TDataType::Null || (value.DataType == TDataType::Object && !value.ObjectValue);
}

}  // namespace

void InvokeGuarded(TScriptThread& thread, const std::string& event, const std::vector<TRuntimeValue>& arguments)
{
    const TPhaseScope phase(TPhase::Scripts);
    const std::string lowerEvent = ToLower(event);
    const bool inTick = OnCallStack(thread, "ontick");
    if (OnCallStack(thread, lowerEvent)) return;
    if (lowerEvent == "ontick" && inTick) return;
    if (thread._isPaused != 0 && !inTick) return;
    // Leaving out a null moves later arguments forward: (a, null, c) reaches the script as (a, c).
    for (const TRuntimeValue& argument : arguments)
        if (!IsNullArgument(argument)) thread.PassParameter(argument);
    thread.Invoke(event, 0);
}

TRuntimeValue ScriptObject(const Ref<TObject>& object)
{
    return object ? TRuntimeValue::CreateObject(object) : TRuntimeValue::Cleared();
}

// Null entities are skipped, but an empty list is still an object and is therefore passed.
TRuntimeValue ScriptEntityList(const std::vector<Ref<TEntity>>& entities)
{
    auto list = std::make_shared<TScriptList>();
    for (const auto& entity : entities)
        if (entity) list->Values.emplace_back(TRuntimeValue::CreateObject(entity));
    return TRuntimeValue::CreateObject(list);
}
