/*
 * Reads the session through optional service callbacks and turns a missing one into an empty list,
 * a null reference or no facts. ParticipantParameter builds on ParticipantFactsOf, so natives
 * share one test for what counts as a participant.
 */
#include "script/natives/session_native_support.h"

#include "script/script_thread.h"

std::vector<Ref<TObject>> SessionParticipants()
{
    const auto& participants = NativeSessionServices().Participants;
    return participants ? participants() : std::vector<Ref<TObject>>{};
}

Ref<TObject> LocalSessionParticipant()
{
    const auto& local = NativeSessionServices().LocalParticipant;
    return local ? local() : nullptr;
}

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
    // Must stay ahead of the return, which dereferences facts.
    if (!facts) thread.ThrowNullParameterError(index);
    return {std::move(object), std::move(*facts)};
}
