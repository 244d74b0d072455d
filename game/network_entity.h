#pragma once
// The base of every entity that exists on the host and on every client at once. The host
// simulates it, announces it to clients (packet 13) and tells them when it goes (world event
// 254); a client only shows it, moving it between the two world snapshots that bracket its
// simulation time.
#include "net/network_game_interface.h"
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TNetworkClient;
class TNetworkEntitySnapshot;
class TWorldSnapshot;

class TNetworkEntity : public TEntity, public TNetworkEntityInterface {
public:
    // The owner byte of packet 13 for an entity the host owns (-1 travels as 255 and stays so).
    static constexpr int32_t NO_OWNER_BYTE = 255;
    // A class name longer than this in packet 13 is refused before anything is looked up.
    static constexpr int32_t MAX_CLASS_NAME_LENGTH = 256;

    int32_t EditorEnabled = 0;
    std::string EditorName = "Network Entity";
    int32_t _clientID = -1;  // the owning participant; -1 (255 on clients) for the host
    std::weak_ptr<TNetworkClient> _client;
    int32_t _broadcastDispose = 1;
    int32_t _doNotInterpolateState = 0;
    float _oldX = 0, _oldY = 0;
    std::shared_ptr<TWorldSnapshot> _lastPrevState;

    // Host: a fresh unique id first for -1; packet 13 to that participant, or to all for -1.
    void CreateOnClients(int32_t clientID) override;
    // Client: the entity that the payload of packet 13 describes, or null for a class that is
    // no networked entity class. An entity whose state does not load is disposed again. A name
    // length past the payload raises TMalformedPacket.
    static std::shared_ptr<TNetworkEntity> CreateFromPacket(TStream& payload);
    virtual void Initialize() {}
    // Client, unless _doNotInterpolateState: follows the snapshots.
    virtual void UpdateNetworkState();
    // UniqueID (int32), owner (uint8), the snapshot record when the class has one, then Save.
    virtual void SaveState(TStream& stream) const;
    virtual void LoadState(TStream& stream);
    virtual void LoadFromSnapshot(const TNetworkEntitySnapshot& snapshot);
    virtual void InterpolateState();
    // The fields of the two records at fraction delta (0 at prev, 1 at next); first says that
    // the entity has never interpolated before.
    void InterpolateFields(const TNetworkEntitySnapshot& prev, const TNetworkEntitySnapshot& next, float delta,
                           bool first);
    virtual float InterpolatePosition(float current, float previous, float next, float delta) const;

    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override {}
    void RecieveWorldEventInternal(const std::shared_ptr<TWorldEvent>& event) override;
    const TTypeId* SnapshotStateType() const override { return _snapshotStateType; }
    int32_t OwnerClientID() const override { return _clientID; }

    void Update() override;
    // The host tells every client (event 254) unless _broadcastDispose is 0.
    void Dispose() override;

protected:
    // Subclasses name their record class in their constructors.
    void SetSnapshotStateType(const TTypeId* type) { _snapshotStateType = type; }

private:
    const TTypeId* _snapshotStateType = nullptr;
};

// The entity as a networked entity, or null.
TNetworkEntity* AsGameNetworkEntity(TEntity* entity);
// Disposes the entity without telling the clients (map unloading, dynamic-path culling).
void DisposeQuietly(const std::shared_ptr<TEntity>& entity);
// Whether the class named by a peer may be made as a networked entity.
bool IsNetworkEntityClass(const TTypeId* type);
