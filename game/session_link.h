#pragma once
// What gameplay asks of the game session beyond its participant records: each participant's
// avatar and per-map state, the map start time, and the session's map changes, listening and
// disconnecting. The session fills these in at start-up; tests answer with a fake session.
// Until then every entry does the least: nobody has an avatar or has spawned, scores read 0,
// and nothing changes maps.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <string>

class TEntity;
class TNetworkClient;

struct TSessionLink {
    // The participant's avatar; null while it has none.
    std::function<Ref<TEntity>(const TNetworkClient&)> Avatar;
    std::function<void(TNetworkClient&)> ClearAvatar;
    // 1 after the participant's first spawn on the current map.
    std::function<bool(const TNetworkClient&)> HasSpawned;
    // The clock when its avatar was last killed, or when it joined.
    std::function<int64_t(const TNetworkClient&)> DeadTimer;
    std::function<int32_t(const TNetworkClient&)> Score;
    std::function<void(TNetworkClient&, int32_t)> SetScore;
    // The host's clock when the last map change completed.
    std::function<int64_t()> MapStartTime;
    // The map that should run, and the change to another (host).
    std::function<std::string()> CurrentMap;
    std::function<void(const std::string& name)> ChangeMap;
    std::function<void()> FinishGame;
    // Host: opens the game port; false when it cannot.
    std::function<bool(int32_t port)> Listen;
    // Client: leaves the session, telling the player why.
    std::function<void(const std::string& message)> Disconnect;
};

TSessionLink& SessionLink();

// The one test of whether this machine hosts: the session's own flag.
bool IsHost();

// Each entry, or what it does without a session.
Ref<TEntity> ParticipantAvatar(const TNetworkClient& participant);
bool ParticipantHasSpawned(const TNetworkClient& participant);
int64_t ParticipantDeadTimer(const TNetworkClient& participant);
int32_t ParticipantScore(const TNetworkClient& participant);
