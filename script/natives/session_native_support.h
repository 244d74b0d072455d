#pragma once
// Argument readers and registration shared by the session natives.
#include "script/natives/native_session_services.h"

#include <cstdint>
#include <initializer_list>

class TScriptThread;

struct TParticipantParameter {
    Ref<TObject> Object;
    TParticipantFacts Facts;
};

// The participant passed as argument index; anything else raises the null-parameter error.
TParticipantParameter ParticipantParameter(TScriptThread& thread, int32_t index);
// The participant's facts, or nothing for an object that is not one (or no object).
std::optional<TParticipantFacts> ParticipantFactsOf(const Ref<TObject>& object);
// The entity passed as argument index, or none for anything else.
Ref<TEntity> EntityParameterOrNone(TScriptThread& thread, int32_t index);

struct TSessionNative {
    const char* Name;
    void (*Handler)(TScriptThread&);
};
void RegisterSessionNativeTable(std::initializer_list<TSessionNative> natives);
