#include "script/natives/session_native_support.h"

#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "world/entity.h"

std::optional<TParticipantFacts> ParticipantFactsOf(const Ref<TObject>& object)
{
    const auto& participant = NativeSessionServices().Participant;
    if (!object || !participant) return std::nullopt;
    return participant(*object);
}

TParticipantParameter ParticipantParameter(TScriptThread& thread, int32_t index)
{
    auto object = thread.GetParameterObject(index);
    auto facts = ParticipantFactsOf(object);
    if (!facts) thread.ThrowNullParameterError(index);
    return {std::move(object), std::move(*facts)};
}

Ref<TEntity> EntityParameterOrNone(TScriptThread& thread, int32_t index)
{
    return std::dynamic_pointer_cast<TEntity>(thread.GetParameterObject(index));
}

void RegisterSessionNativeTable(std::initializer_list<TSessionNative> natives)
{
    for (const auto& native : natives) TVirtualMachine::RegisterFunction(native.Name, native.Handler);
}
