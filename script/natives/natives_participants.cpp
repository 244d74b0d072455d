// Natives over the participants of the session and their avatars.
#include "engine/core/session_flags.h"
#include "platform/clock.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"
#include "world/entity.h"

#include <algorithm>

namespace {

// Answers script questions about the clients of the session and lets scripts respawn, despawn or
// kill them. Participants are plain objects whose ID, name, score, avatar and death timer are read
// as facts, through ParticipantParameter for an argument and ParticipantFactsOf otherwise. A
// client may have no avatar, and much here turns on that: it counts as dead and can be respawned,
// but not despawned or killed. Those three actions need a running game and use optional service
// callbacks. With its own callback unset, AvatarDead takes an avatar for living.
bool AvatarDead(const TEntity& avatar) { return NativeSessionServices().AvatarDead && NativeSessionServices().AvatarDead(avatar); }

void sf_IsServer(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(ServerFlag);
}

void sf_BroadcastChat(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    const std::string text = thread.GetParameterString(0);
    const int32_t recipient = thread.GetParameterInteger(1);
    const int32_t sender = thread.GetParameterInteger(2);
    const int32_t kind = thread.GetParameterInteger(3);
    // The three numbers are passed on as given; without the service the message is dropped.
    if (NativeSessionServices().SendChat) NativeSessionServices().SendChat(text, recipient, sender, kind);
}

void sf_GetLocalClient(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueObject(LocalSessionParticipant());
}

void sf_GetLocalPlayer(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    const auto facts = ParticipantFactsOf(LocalSessionParticipant());
    // Missing facts and a participant without an avatar look the same to the script: null.
    thread.SetReturnValueObject(facts ? facts->Avatar : nullptr);
}

void sf_GetClientCount(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(static_cast<int32_t>(SessionParticipants().size()));
}

void sf_GetClientByIndex(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const int32_t index = thread.GetParameterInteger(0);
    // Kept in a local so that the range check and the access below see the same list.
    const auto participants = SessionParticipants();
    // With 3 participants the indexes 0 to 2 are valid. The access below relies on thread.Error
    // not returning.
    if (index < 0 || static_cast<size_t>(index) >= participants.size()) thread.Error("List index out of range");
    thread.SetReturnValueObject(participants[static_cast<size_t>(index)]);
}

void sf_GetClientByID(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const int32_t id = thread.GetParameterInteger(0);
    // Stays null when no participant has the ID, so an unknown ID is no error, unlike an index out
    // of range in sf_GetClientByIndex.
    Ref<TObject> found;
    for (const auto& participant : SessionParticipants()) {
        const auto facts = ParticipantFactsOf(participant);
        if (facts && facts->ID == id) {
            found = participant;
            break;
        }
    }
    thread.SetReturnValueObject(found);
}

void sf_GetClientScoreRanking(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto wanted = ParticipantParameter(thread, 0);
    struct TRanked {
        Ref<TObject> Participant;
        int32_t Score;
    };
    std::vector<TRanked> ranking;
    for (const auto& participant : SessionParticipants()) {
        const auto facts = ParticipantFactsOf(participant);
        // A participant without facts still takes a place in the ranking, with score 0.
        ranking.push_back({participant, facts ? facts->Score : 0});
    }
    // Higher scores first; equal scores keep their joining order.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const TRanked& a, const TRanked& b) { return a.Score > b.Score; });
    // Finds the participant by identity, not by score, since scores can be equal.
    const auto it = std::find_if(ranking.begin(), ranking.end(),
                                 [&](const TRanked& r) { return r.Participant == wanted.Object; });
    // The rank starts at 0. If A, B and C score 10, 30 and 10, the order is B, A, C, so B gets 0,
    // A gets 1 and C gets 2. A participant not in the session list would get 3, the number of
    // entries.
    thread.SetReturnValueInteger(static_cast<int32_t>(it - ranking.begin()));
}

void sf_GetClientUsername(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ParticipantParameter(thread, 0).Facts.Username);
}

void sf_GetClientID(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(ParticipantParameter(thread, 0).Facts.ID);
}

void sf_GetClientPlayer(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueObject(ParticipantParameter(thread, 0).Facts.Avatar);
}

void sf_IsClientDead(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto& avatar = ParticipantParameter(thread, 0).Facts.Avatar;
    // The condition of the ?: is the whole || expression, so a missing avatar gives 1 without
    // AvatarDead being called on null.
    thread.SetReturnValueInteger(!avatar || AvatarDead(*avatar) ? 1 : 0);
}

void sf_GetClientDeathTime(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const auto participant = ParticipantParameter(thread, 0);
    // While there is an avatar, even one that AvatarDead reports as dead, the result is the
    // present time; DeadTimer counts only once the avatar is gone. A script that subtracts this
    // result from Millisecs thus gets about 0 for a client with an avatar.
    thread.SetReturnValueInteger(participant.Facts.Avatar ? static_cast<int32_t>(MilliSecs())
                                                          : participant.Facts.DeadTimer);
}

void sf_RespawnClient(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "RespawnClient");
    auto participant = ParticipantParameter(thread, 0);
    // Spawns only a client without an avatar. For one whose dead avatar still exists the call does
    // nothing and raises no error.
    if (!participant.Facts.Avatar && NativeSessionServices().SpawnAtStart) NativeSessionServices().SpawnAtStart(*participant.Object);
}

void sf_DespawnClient(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "DespawnClient");
    auto participant = ParticipantParameter(thread, 0);
    // The reverse condition of sf_RespawnClient: without an avatar there is nothing to take away.
    if (participant.Facts.Avatar && NativeSessionServices().InvokeDespawnPlayer) NativeSessionServices().InvokeDespawnPlayer(*participant.Object);
}

void sf_KillClient(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "KillClient");
    auto participant = ParticipantParameter(thread, 0);
    // This service takes the avatar, not the participant as the two above do, so the null test
    // must come before the dereference.
    if (participant.Facts.Avatar && NativeSessionServices().InvokeKill) NativeSessionServices().InvokeKill(*participant.Facts.Avatar);
}

}  // namespace

void RegisterParticipantNatives()
{
    RegisterNatives({
        {"IsServer", sf_IsServer},
        {"BroadcastChat", sf_BroadcastChat},
        {"GetLocalClient", sf_GetLocalClient},
        {"GetLocalPlayer", sf_GetLocalPlayer},
        {"GetClientCount", sf_GetClientCount},
        {"GetClientByIndex", sf_GetClientByIndex},
        {"GetClientByID", sf_GetClientByID},
        {"GetClientScoreRanking", sf_GetClientScoreRanking},
        {"GetClientUsername", sf_GetClientUsername},
        {"GetClientID", sf_GetClientID},
        {"GetClientPlayer", sf_GetClientPlayer},
        {"IsClientDead", sf_IsClientDead},
        {"GetClientDeathTime", sf_GetClientDeathTime},
        {"RespawnClient", sf_RespawnClient},
        {"DespawnClient", sf_DespawnClient},
        {"KillClient", sf_KillClient},
    });
}
