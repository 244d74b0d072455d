#pragma once
// The session's side of the participant natives, for gameplay tests and benchmarks that run
// without a session: every participant of the current session, with its id and the avatar the
// gameplay layer's session link knows.
#include "game/session_link.h"
#include "net/network.h"
#include "net/network_client.h"
#include "script/natives/native_session_services.h"

inline void InstallParticipantNatives()
{
    auto& natives = NativeSessionServices();
    natives.Participants = [] {
        std::vector<Ref<TObject>> all;
        for (const auto& participant : CurrentNetwork().ClientList.ToVector()) all.push_back(participant);
        return all;
    };
    natives.Participant = [](const TObject& object) -> std::optional<TParticipantFacts> {
        const auto* participant = dynamic_cast<const TNetworkClient*>(&object);
        if (!participant) return std::nullopt;
        TParticipantFacts facts;
        facts.ID = participant->_id;
        facts.Avatar = ParticipantAvatar(*participant);
        return facts;
    };
}
