#pragma once
// World snapshots: every Network:TickRate ms the host records each networked entity's state
// through its snapshot record class and sends each client the records that changed (all of
// them in the first snapshot after joining or a map change), with the game-state block, as
// packet 16 on channel 1. Clients keep the recent snapshots for interpolation; an entity
// whose record did not come again keeps its last one by carry-forward.
#include "platform/bank.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TEntity;
class TNetworkClient;
class TNetworkEntitySnapshot;
class TPacket;

class TEntitySnapshotState : public TObject {
public:
    std::weak_ptr<TEntity> Entity;  // a back-reference: a snapshot keeps no entity alive
    std::shared_ptr<TNetworkEntitySnapshot> EntitySnapshot;
    std::shared_ptr<TBank> Bank;
    std::shared_ptr<TBankStream> Stream;
    int32_t Changed = 0;
    int32_t CopyCount = 0;
    int32_t ListedBy = 0;  // a client's snapshots that list it; the last one to go lets go of the entity

    TEntitySnapshotState();
    explicit TEntitySnapshotState(std::shared_ptr<TBank> bank);
    // 1 when other holds exactly the same bytes.
    int IsEqual(const TEntitySnapshotState* other) const;
    // Whether this is a state of entity; takes no share of it, as locking Entity would.
    bool IsStateOf(const std::shared_ptr<TEntity>& entity) const;
};

class TWorldSnapshot : public TObject {
public:
    // A record longer than its u16 length field allows is left out.
    static constexpr std::size_t MAX_RECORD = 65535;

    int64_t Time = 0;
    // A received snapshot's: the host's clock when it took it (Time is the arrival).
    int64_t HostTime = 0;
    std::vector<std::shared_ptr<TEntitySnapshotState>> States;  // in entity-list order
    std::unique_ptr<std::unordered_map<const TEntity*, std::shared_ptr<TEntitySnapshotState>>> StatesMap;

    // Host: the state of every networked entity that has a record class, compared with the
    // newest kept snapshot.
    static std::shared_ptr<TWorldSnapshot> Create();
    // Host: sends this snapshot to one client.
    virtual void Send(TNetworkClient& client);
    // Client: fills this snapshot from packet 16. 0 (an empty snapshot) outside the in-game
    // state, else 1. Raises TMalformedPacket when counts or lengths do not fit the bytes.
    virtual int Recieve(TPacket& packet);
    virtual void RebuildStatesMap();
    // Client: lets go of the entities of states no other snapshot lists, and empties.
    void Dispose() override;

    // Packet 16 for one client (counting it as sent to that client).
    std::shared_ptr<TPacket> BuildPacket(TNetworkClient& client);
    // The state of the entity here, or null; builds the map on first use.
    std::shared_ptr<TEntitySnapshotState> FindState(const TEntity& entity);

private:
    // A record a packet carries, with its entity as it was when the packet was written.
    struct TListedRecord {
        TEntity* Entity;
        const TEntitySnapshotState* State;
    };

    std::shared_ptr<TPacket> everythingPacket_;
    std::shared_ptr<TPacket> changedPacket_;
    std::vector<TListedRecord> everythingListed_;
    std::vector<TListedRecord> changedListed_;
};

// Client: a state of the entity holding the bytes of a record the host sent, decoded by the
// entity's record class; null (with a log line) when they are too short for it.
std::shared_ptr<TEntitySnapshotState> ReceivedSnapshotState(const std::shared_ptr<TEntity>& entity,
                                                            std::shared_ptr<TBank> record);

// Client: packet 16 from the host joins the session's snapshots; a record for an entity not
// made yet waits for it (TAwaitingCreation).
void RecieveWorldSnapshotFromHost(TPacket& packet);
