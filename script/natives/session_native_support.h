#pragma once
// The participants as the session natives see them, and participant arguments.
#include "script/natives/native_session_services.h"

#include <cstdint>

class TScriptThread;

struct TParticipantParameter {
    Ref<TObject> Object;
    TParticipantFacts Facts;
};

// In joining order; none without a session.
std::vector<Ref<TObject>> SessionParticipants();
// This machine's own participant, or none.
Ref<TObject> LocalSessionParticipant();

// The participant passed as argument index; anything else raises the null-parameter error.
TParticipantParameter ParticipantParameter(TScriptThread& thread, int32_t index);
// The participant's facts, or nothing for an object that is not one (or no object).
std::optional<TParticipantFacts> ParticipantFactsOf(const Ref<TObject>& object);
