#pragma once
// What the network layer needs of the gameplay layer, which fills it in: the networked entity
// (its snapshot record class, its owner, the delivery of world events) and the game-state block
// that every world snapshot carries. Until gameplay is there, no entity is networked and the
// block is empty.
#include <cstdint>
#include <functional>
#include <memory>

class TEntity;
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
};

// The entity as a networked one, or null.
TNetworkEntityInterface* AsNetworkEntity(TEntity* entity);

struct TNetworkGameServices {
    // Host: writes the game-state block (full 0/1, game mode forced 0/1).
    std::function<void(TStream& stream, int full, int forceGameMode)> SaveGameState;
    // Client: reads the block.
    std::function<void(TStream& stream, int flag)> LoadGameState;
};

TNetworkGameServices& NetworkGameServices();
