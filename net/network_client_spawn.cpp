// A participant's avatar on the host: when a spawn request is honoured, which start it takes,
// and the packets that tell every client.
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/entity_lists.h"
#include "world/objects/player_start.h"

#include <vector>

namespace {

// A rule the gameplay layer has not filled in counts as no, so with nothing set a request leads to
// SpawnAtStart and the map starts are used.
bool Asked(const std::function<bool()>& rule) { return rule && rule(); }

// Keeps the order of EntityList, which decides what SpawnAtStart takes as the last map start.
std::vector<std::shared_ptr<TPlayerStart>> PlayerStarts()
{
    std::vector<std::shared_ptr<TPlayerStart>> starts;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (auto start = std::dynamic_pointer_cast<TPlayerStart>(entity)) starts.push_back(start);
    });
    return starts;
}

}  // namespace

// With MapStartTime 5000 and SpawnTimeslot 10000, a late joiner is still let in at 15000 and
// turned away from 15001 on; a timeslot of 0 sets no limit.
void TNetworkClient::RequestSpawn(bool thereAtMapStart)
{
    const TNetwork& network = CurrentNetwork();
    const int64_t now = MilliSecs();
    // Late joiners wait for the next map, or a respawn by the game mode.
    if (!thereAtMapStart && network.SpawnTimeslot > 0 && now - network.MapStartTime > network.SpawnTimeslot) return;
    // Up to and including SpawnDelay the request is only noted; SpawnPlayer clears the mark once
    // it has made an avatar, DespawnPlayer in any case.
    if (network.SpawnDelay > 0 && now - network.SessionStartTime <= network.SpawnDelay) {
        _spawnRequested = 1;
        return;
    }
    if (!Asked(NetworkGameServices().ManualSpawning)) SpawnAtStart();
}

void TNetworkClient::SpawnAtStart()
{
    const auto starts = PlayerStarts();
    std::shared_ptr<TPlayerStart> chosen;
    if (Asked(NetworkGameServices().RandomSpawning)) {
        // The empty test keeps the upper bound, the last index, from becoming -1.
        if (!starts.empty()) chosen = starts[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(starts.size()) - 1))];
    } else {
        // The start made for this participant, else the last map start.
        for (const auto& start : starts) {
            // With map starts for players 2, 5 and 3 in that order, participant 5 stops at the
            // second, while participant 9 runs through and keeps the third.
            if (start->_mapStart != 1) continue;
            chosen = start;
            if (start->_playerID == _id) break;
        }
    }
    if (!chosen) {
        SpawnPlayer(0, 0, 0, 0, nullptr);
        return;
    }
    SpawnPlayer(static_cast<int32_t>(chosen->X), static_cast<int32_t>(chosen->Y), chosen->LayerIndex,
                chosen->_direction, nullptr);
}

void TNetworkClient::SpawnPlayer(int32_t x, int32_t y, int32_t layer, int32_t direction, TNetworkClient* spawner)
{
    const auto& services = NetworkGameServices();
    // A living avatar blocks a second one; while AvatarDead is unset, an existing avatar counts as
    // alive.
    if (_player && !(services.AvatarDead && services.AvatarDead(*_player))) return;
    if (!services.SpawnAvatar) return;
    auto avatar = services.SpawnAvatar(*this, x, y, layer, direction, spawner);
    // A failed attempt changes no flag and sends no spawn packet, so a noted request stays noted.
    if (!avatar) return;
    // Set before OnPlayerSpawned runs, so that the hook finds the new avatar in place.
    _player = avatar;
    auto packet = TPacket::Create(PACKET_PLAYER_SPAWN);
    packet->Stream->WriteInt(avatar->UniqueID);
    packet->Stream->WriteByte(spawner ? static_cast<uint8_t>(spawner->_id) : NO_SPAWNER);
    packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_PLAYER_SPAWN));
    if (services.OnPlayerSpawned) services.OnPlayerSpawned(*this, spawner);
    _spawnRequested = 0;
    _hasSpawned = 1;
}

void TNetworkClient::InvokeDespawnPlayer()
{
    // Carries the participant's _id, where the spawn packet carries the avatar's UniqueID; the
    // avatar itself is left to DespawnPlayer.
    auto packet = TPacket::Create(PACKET_PLAYER_DESPAWN);
    packet->Stream->WriteInt(_id);
    packet->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_PLAYER_DESPAWN));
}

void TNetworkClient::DespawnPlayer()
{
    if (_player) {
        // The copy keeps the avatar alive through Dispose, while code run from there already finds
        // _player null.
        const auto player = _player;
        _player = nullptr;
        player->Dispose();
    }
    _hasSpawned = 0;
    _spawnRequested = 0;
}
