#pragma once
// Participant arguments of the session natives.
#include "script/natives/native_session_services.h"

#include <cstdint>

class TScriptThread;

struct TParticipantParameter {
    Ref<TObject> Object;
    TParticipantFacts Facts;
};

// The participant passed as argument index; anything else raises the null-parameter error.
TParticipantParameter ParticipantParameter(TScriptThread& thread, int32_t index);
// The participant's facts, or nothing for an object that is not one (or no object).
std::optional<TParticipantFacts> ParticipantFactsOf(const Ref<TObject>& object);
