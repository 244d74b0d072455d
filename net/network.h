#pragma once
// The game session of one machine: its connection, its participants, the world snapshots and
// world events on their way, the interpolation clock and the traffic counters. Every value the
// network layer keeps for the whole machine lives in this one object, reached through
// CurrentNetwork(); a test holds one per simulated machine and makes each current in turn.
// Whether this machine hosts and whether a game runs are the engine's ServerFlag and
// GameRunning: the current session's own.
#include "platform/object.h"
#include "platform/object_list.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TAuxSocketStream;
class TENetSocket;
class TEntity;
class TEntitySnapshotState;
class TGameINIFile;
class TNetworkClient;
class TNetworkEntitySnapshot;
class TPacket;
class TWorldEvent;
class TWorldSnapshot;

class TNetwork : public TObject {
public:
    std::shared_ptr<TENetSocket> Socket;
    std::shared_ptr<TAuxSocketStream> Stream;
    TObjectList<TNetworkClient> ClientList;
    std::shared_ptr<TNetworkClient> LocalClient;

    std::deque<std::shared_ptr<TWorldSnapshot>> Snapshots;  // oldest first
    int64_t NextSnapshotTime = 0;
    std::vector<std::shared_ptr<TWorldEvent>> WorldEvents;  // in arrival order
    int64_t SyncTime = 0;
    int64_t SimTime = 0;
    int64_t ServerClockOffset = 0;

    // Traffic of every connection of this machine.
    int64_t BytesReceived = 0;  // payload bytes of every ENet packet taken
    int64_t BytesSent = 0;      // frame bytes of every packet written
    float RecvRate = 0;         // bytes during the last measured second
    float SendRate = 0;
    int64_t LastReceiveTime = 0;
    int64_t NextRateTime = 0;
    int64_t RateBytesReceived = 0;  // the totals at the last measurement
    int64_t RateBytesSent = 0;
    int64_t PacketsSent = 0;
    int64_t PacketsReceived = 0;
    int64_t CompressionSavings = 0;

    int IsServer() const;
    void SetIsServer(int value);
    int IsGameRunning() const;
    void SetGameRunning(int value);

    // The per-pass network work of the session (host: clients' packets, snapshots, events;
    // client: the host's packets, events).
    void Update();
    // Client: one packet from the host.
    void ProcessPacket(TPacket& packet);
    // Ends the session: every client closed, the connection closed.
    void Close();
    // What a map change forgets: the event queue and every snapshot.
    void ForgetSnapshotsAndEvents();

    // Interpolation clock: the first step of every Update.
    void CalcTimes();
    int64_t GetSyncTime() const { return SyncTime; }
    int64_t GetSimTime() const { return SimTime; }
    int64_t GetServerTime() const;
    float GetSnapshotDelta() const;
    // The second-newest and the newest snapshot as CalcTimes found them; null while fewer
    // than two are kept.
    std::shared_ptr<TWorldSnapshot> GetPrevSnapshot() const { return prevSnapshot_; }
    std::shared_ptr<TWorldSnapshot> GetNextSnapshot() const { return nextSnapshot_; }
    std::shared_ptr<TWorldSnapshot> GetLastSnapshot() const;
    // Appends a snapshot and drops the oldest beyond Network:MaxSnaps (disposed on a client).
    void AddSnapshot(const std::shared_ptr<TWorldSnapshot>& snapshot);

    std::shared_ptr<TNetworkEntitySnapshot> GetEntitySnapshot(const std::shared_ptr<TEntity>& entity,
                                                              const std::shared_ptr<TWorldSnapshot>& snapshot);
    // Remembers the last question, which entities ask repeatedly within a frame.
    std::shared_ptr<TEntitySnapshotState> GetEntitySnapshotState(const std::shared_ptr<TEntity>& entity,
                                                                  const std::shared_ptr<TWorldSnapshot>& snapshot);

    // Applies the queued world events to their entities, once per Update.
    void ApplyWorldEvents();

    int64_t GetRecievedBytes() const { return BytesReceived; }
    int32_t GetRecvRate() const { return static_cast<int32_t>(RecvRate); }
    int64_t GetSendBytes() const { return BytesSent; }
    int32_t GetSendRate() const { return static_cast<int32_t>(SendRate); }

private:
    friend void SetCurrentNetwork(std::shared_ptr<TNetwork> session);
    void TakeAndSendSnapshot();

    int parkedServerFlag_ = 0;
    int parkedGameRunning_ = 0;
    std::shared_ptr<TWorldSnapshot> prevSnapshot_;
    std::shared_ptr<TWorldSnapshot> nextSnapshot_;
    std::weak_ptr<TEntity> cachedEntity_;
    std::weak_ptr<TWorldSnapshot> cachedSnapshot_;
    std::shared_ptr<TEntitySnapshotState> cachedState_;
    bool cacheValid_ = false;
};

// The session of the machine acting now; the process's own unless a test switched.
TNetwork& CurrentNetwork();
// Makes session current (an empty pointer: the process's own), parking the previous one's
// ServerFlag and GameRunning and loading this one's.
void SetCurrentNetwork(std::shared_ptr<TNetwork> session);

// The configuration the network layer reads: the engine's, or a default one in a process
// without an engine (tools, tests).
TGameINIFile& NetworkConfig();
