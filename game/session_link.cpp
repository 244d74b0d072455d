/*
 * Keeps the session's callbacks in one shared table and answers for entries that are not set:
 * null, false or 0. Whether this machine hosts is asked of the network directly, not of the table.
 */
#include "game/session_link.h"

#include "net/network.h"
#include "world/entity.h"

// Created on the first call, so start-up code may fill it in at any point.
TSessionLink& SessionLink()
{
    static TSessionLink link;
    return link;
}

bool IsHost() { return CurrentNetwork().IsServer() == 1; }

Ref<TEntity> ParticipantAvatar(const TNetworkClient& participant)
{
    const auto& avatar = SessionLink().Avatar;
    return avatar ? avatar(participant) : nullptr;
}

bool ParticipantHasSpawned(const TNetworkClient& participant)
{
    const auto& hasSpawned = SessionLink().HasSpawned;
    return hasSpawned && hasSpawned(participant);
}

int64_t ParticipantDeadTimer(const TNetworkClient& participant)
{
    const auto& deadTimer = SessionLink().DeadTimer;
    return deadTimer ? deadTimer(participant) : 0;
}

int32_t ParticipantScore(const TNetworkClient& participant)
{
    const auto& score = SessionLink().Score;
    return score ? score(participant) : 0;
}
