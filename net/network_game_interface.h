#pragma once
// What the network session needs of the gameplay layer, which fills it in: the networked
// entity (its snapshot record class, its owner, the delivery of world events, its creation on
// clients), the game-state block, the map a session runs, the avatars, and the lines the chat
// shows. Until gameplay is there, no entity is networked, the block is empty, maps load with
// the world's own loader, nobody gets an avatar and chat lines are only routed.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TEntity;
class TNetworkClient;
class TPacket;
class TStream;
class TTypeId;
class TWorldEvent;

// Taken on by the networked entity base class beside TEntity.
class TNetworkEntityInterface {
public:
    static constexpr int32_t WORLD_EVENT_ID_DISPOSE = 254;

    virtual ~TNetworkEntityInterface() = default;
    // The record class of its continuous state (a TNetworkEntitySnapshot); null for none.
    virtual const TTypeId* SnapshotStateType() const = 0;
    // The owning participant's id; -1 when the host owns it.
    virtual int32_t OwnerClientID() const = 0;
    // Applies an event (the host's delivery).
    virtual void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) = 0;
    // A client's delivery: 254 disposes the entity, any other ID goes to RecieveWorldEvent.
    virtual void RecieveWorldEventInternal(const std::shared_ptr<TWorldEvent>& event) = 0;
    // Host: announces the entity (packet 13) to the participant with that id, to all for -1.
    virtual void CreateOnClients(int32_t clientID) = 0;
};

// The entity as a networked one, or null.
TNetworkEntityInterface* AsNetworkEntity(TEntity* entity);

struct TNetworkGameServices {
    // Host: writes the game-state block (full 0/1, game mode forced 0/1).
    std::function<void(TStream& stream, int full, int forceGameMode)> SaveGameState;
    // Client: reads the block.
    std::function<void(TStream& stream, int flag)> LoadGameState;
    // Client: builds the entity a packet 13 payload describes; null when none was made.
    std::function<std::shared_ptr<TEntity>(TStream& payload)> CreateObject;

    // Both: the in-game state loads the map at path (a confined "pak::" or relative path). It
    // sets the session's SpawnDelay and SpawnTimeslot from the map.
    std::function<void(const std::string& path)> LoadMap;
    // The names of the running map's removed dynamic groups (host), and their replacement
    // from packet 22 followed by the culling (client).
    std::function<std::vector<std::string>()> DynamicPaths;
    std::function<void(const std::vector<std::string>& names)> SetDynamicPaths;
    // The shared score: the host's goes out with packet 9, a client keeps the one it carries.
    std::function<int32_t()> Score;
    std::function<void(int32_t score)> SetScore;
    // Host: a new game begins (the score at the start of the map goes back to 0).
    std::function<void()> BeginGame;

    // The in-game state's spawning rules: spawn requests ignored, starts chosen at random.
    std::function<bool()> ManualSpawning;
    std::function<bool()> RandomSpawning;
    // Host: makes the participant's avatar at a start and announces it to every client; null
    // when no avatar could be made.
    std::function<Ref<TEntity>(TNetworkClient& client, int32_t x, int32_t y, int32_t layer, int32_t direction,
                               TNetworkClient* spawner)>
        SpawnAvatar;
    std::function<bool(const TEntity& entity)> IsAvatar;
    std::function<bool(const TEntity& avatar)> AvatarDead;
    // Both: the in-game state hears of a spawn (a client only while it is in the game).
    std::function<void(TNetworkClient& client, TNetworkClient* spawner)> OnPlayerSpawned;
    // Host: packet 14 or 15 from a participant that has an avatar; reads and applies it.
    std::function<void(TNetworkClient& client, TPacket& packet)> ApplyAvatarPacket;

    // A chat line shown on this machine (the chat list of the HUD).
    std::function<void(const std::string& text, int32_t to, int32_t from, int32_t action)> ShowChat;
};

TNetworkGameServices& NetworkGameServices();
