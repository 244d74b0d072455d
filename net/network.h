#pragma once
// The game session of one machine: its connection, its participants, the join of newcomers,
// the map the session runs, the world snapshots and world events on their way, the ping and
// the host's clock, the hole punches and the traffic counters. Every value the network layer
// keeps for the whole machine lives in this one object, reached through CurrentNetwork(); a
// test holds one per simulated machine and makes each current in turn. Whether this machine
// hosts and whether a game runs are the engine's ServerFlag and GameRunning: the current
// session's own.
#include "net/awaiting_creation.h"
#include "net/snapshot_state_pool.h"
#include "platform/object.h"
#include "platform/object_list.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TAuxSocketStream;
class TENetSocket;
class TEntity;
class TEntitySnapshotState;
class TGameINIFile;
class TGameInfo;
class THolePunch;
class TNATResult;
class TNetworkClient;
class TNetworkEntitySnapshot;
class TPacket;
class TPendingSocket;
class TWorldEvent;
class TWorldSnapshot;

// One round trip of a ping, in milliseconds.
class TPing : public TObject {
public:
    float Latency = 0;
    static std::shared_ptr<TPing> Create(float latency);
};

class TNetwork : public TObject {
public:
    static constexpr int MAXIMUM_CLIENTS = 4;
    static constexpr int PING_SEND_INTERVAL = 1000;
    static constexpr int MAX_PING_QUEUE = 100;
    static constexpr int PING_SAMPLES = 4;
    static constexpr int LISTEN_PACKET_INTERVAL = 5000;
    static constexpr int PUNCH_WAIT = 10000;
    static constexpr int MAP_HASH_BLOCK_SIZE = 4194304;
    // What ConnectToServer answers when no connection could be made or the wait was given up;
    // the other refusals are the host's join codes (TPendingSocket).
    static constexpr int CONNECT_FAILED = 2;
    // The chat line kind of system lines.
    static constexpr int32_t CHAT_ACTION_PLAIN = 2;

    std::shared_ptr<TENetSocket> Socket;
    std::shared_ptr<TAuxSocketStream> Stream;
    TObjectList<TNetworkClient> ClientList;
    std::shared_ptr<TNetworkClient> LocalClient;
    Ref<TEntity> LocalPlayer;
    std::shared_ptr<TGameInfo> ServerInfo;
    std::shared_ptr<TNATResult> NatResult;
    std::vector<std::shared_ptr<TPendingSocket>> PendingSockets;  // host: joins in progress

    std::deque<std::shared_ptr<TWorldSnapshot>> Snapshots;  // oldest first
    // Host: the states of the snapshot last let go of, for the next one taken.
    TSnapshotStatePool SpareSnapshotStates;
    int64_t NextSnapshotTime = 0;
    std::vector<std::shared_ptr<TWorldEvent>> WorldEvents;  // in arrival order
    // Client: records and events that came before their entity's creation.
    TAwaitingCreation AwaitingCreation;
    int64_t SyncTime = 0;
    int64_t SimTime = 0;
    int64_t ServerClockOffset = 0;

    // Client: the ping exchange with the host.
    float Ping = 0;
    std::vector<int64_t> PingSendTimes;  // outstanding pings, newest last
    int64_t NextPingTime = 0;
    std::deque<std::shared_ptr<TPing>> PingSamples;  // the last round trips, oldest first

    // The map that should run and the one last loaded; times on the host's clock.
    std::string CurrentMap;
    std::string LoadedMap;
    int64_t MapStartTime = 0;
    int64_t SessionStartTime = 0;
    // Client: the join reply's map start, on the host's clock. A map announced before the
    // join's game state (packet 18) is the one we joined while it ran and takes this start once
    // a pong gives the host's clock, so its timeslot ends here as on the host; a map announced
    // after it is new and starts when announced.
    std::optional<int64_t> JoinedMapStartOnHost;
    // Client: the joined map is loaded; a pong before that leaves the start for the load to take.
    bool JoinedMapLoaded = false;
    // The running map's join rules (ms): a spawn request after the timeslot is ignored, one
    // within the delay after the session start waits. The map loader sets them.
    int32_t SpawnDelay = -1;
    int32_t SpawnTimeslot = 45000;
    int32_t SyncStateReceived = 0;
    // Client: snapshots that came before the join's game state. They travel on a channel of
    // their own and can overtake it on a lossy network, and their short game-state block needs
    // the game mode that the join's state brings; they are read right after it.
    std::deque<std::shared_ptr<TPacket>> SnapshotsBeforeSync;
    int64_t NextListenPacketTime = 0;

    // The running vote (one at a time). The caller is null on the caller's own machine; the
    // local participant counts as having voted once it calls or casts.
    static constexpr int32_t VOTE_TIMEOUT = 30000;
    int32_t VoteInProgress = 0;
    int32_t VoteType = 0;       // 1 restart map, 2 change map, 3 kick player
    std::string VoteArgument;   // the map's name, or the decimal id of the participant to kick
    std::shared_ptr<TNetworkClient> VoteCaller;
    int64_t VoteStartTime = 0;
    int32_t VoteCast = 0;
    int32_t VoteYesCount = 0;
    int32_t VoteNoCount = 0;
    std::vector<int32_t> VoteVoters;  // host: the ids that have voted, the caller first

    // Running hole punches; a joining client's own punch toward the host it waits on.
    std::vector<std::shared_ptr<THolePunch>> Punches;
    std::shared_ptr<THolePunch> PendingPunch;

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

    TNetwork();

    int IsServer() const;
    void SetIsServer(int value);
    int IsGameRunning() const;
    void SetGameRunning(int value);

    // Hosts on Game:Port; 0 (with an error line) when the port cannot be opened.
    int Listen();
    // Joins the server: 0 joined, CONNECT_FAILED, or the host's refusal code. Blocks, with
    // the sockets and the window serviced; Escape gives up. No session is left on failure.
    int ConnectToServer(const std::shared_ptr<TGameInfo>& server);
    // The per-pass network work of the session (host: joins, clients' packets, map change,
    // snapshots, events; client: the host's packets, events, ping).
    void Update();
    // Client: one packet from the host.
    void ProcessPacket(TPacket& packet);
    // Ends the session: every client closed, the connection closed, and everything the session
    // held (its vote, the local participant, snapshots, events, the host's clock and the pings)
    // forgotten.
    void Close();
    // What a map change forgets: the event queue, every snapshot and what awaits a creation.
    void ForgetSnapshotsAndEvents();

    void BeginGame();
    void FinishGame();
    // Host: the running map to every client (client null) or the current one to one joining
    // client; client: loads the map the host announced after checking its hash.
    void ChangeMap(const std::string& name, const std::string& hash, const std::string& downloadLocation,
                   const std::string& version, const std::string& description, TNetworkClient* client);
    // Host: packet 22 to one client, or to all with null.
    void SendDynamicPathList(TNetworkClient* client);

    // Client: the ping exchange and the host's clock.
    void SendPing();
    void RecievePong(TPacket& packet);
    // Client: MapStartTime from the joined map's start on the host, when that map is loaded and
    // the host's clock known.
    void TakeJoinedMapStart();
    // The filtered round trip of the kept samples.
    float FilteredPing() const;

    // A chat line: the host sends it to whom it is for, a client to the host.
    void SendChat(const std::string& text, int32_t to, int32_t from, int32_t action);
    // Host: a system line to everyone (joins, leaves, names, ranks, achievements).
    void Announce(const std::string& text);
    // Client notices to the host.
    void ChangeName(const std::string& name);
    void ChangeRank(int32_t rank);
    void AchievementUnlocked(const std::string& name);
    // Votes: a null caller or voter is the local participant. The host counts, decides and
    // carries the outcome out; the clients follow its packets.
    void CallVote(int32_t type, const std::string& argument, TNetworkClient* caller);
    void VoteYes(TNetworkClient* voter);
    void VoteNo(TNetworkClient* voter);
    // Ends the running vote; result (1 passed) is read only on a client.
    void VoteFinished(int32_t result);
    void VoteSuccess();
    void VoteFail();
    // Host: a vote that has run past VOTE_TIMEOUT ends on the counts it has.
    void UpdateVoteing();
    static std::string VoteIDToMnemonic(int32_t type);
    // Host: a client's packet 40, started only for a vote the host could carry out.
    void RecieveVoteCall(TPacket& packet, TNetworkClient& caller);
    // Client: the host's vote packets 40 to 43.
    void RecieveVotePacket(TPacket& packet);
    // Host: the keep-alive datagram that holds the game port's NAT mapping open.
    void SendListenPackets();
    // Client: back to the main menu showing an error, and the session closed. Safe inside a
    // packet handler: the session's update reads no further packet once it is closed.
    void LeaveWithError(int type, const std::string& text, const std::string& downloadLocation = "",
                        const std::string& version = "", const std::string& description = "");

    // Interpolation clock: the first step of every Update.
    void CalcTimes();
    int64_t GetSyncTime() const { return SyncTime; }
    int64_t GetSimTime() const { return SimTime; }
    int64_t GetServerTime() const;
    // Client: the milliseconds from a reading of the host's clock (the join reply's session or
    // map start) to the host's clock now. Its readings travel as int32, which wrap after about
    // 24.8 days of uptime: the span is taken as the wire has it.
    int32_t HostTimeSince(int64_t hostReading) const;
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
    void UpdateHost();
    void UpdateClient();
    void HoldSnapshotBeforeSync(const std::shared_ptr<TPacket>& packet);
    // What Close forgets besides the connection and the participants.
    void ForgetSession();
    void AcceptNewConnections();
    void UpdatePendingSockets();
    void UpdateClients();
    void TakeAndSendSnapshot();
    int ConnectDirectlyOrThroughPunch(int32_t address, int32_t port, int32_t localPort);
    int FailConnect();
    void RecievePlayerSpawn(TPacket& packet);
    void StartVote(int32_t type, const std::string& argument, TNetworkClient* caller);
    void CastVote(TNetworkClient* voter, bool yes);
    // Client: the host counted a vote.
    void CountEchoedVote(bool yes);

    int parkedServerFlag_ = 0;
    int parkedGameRunning_ = 0;
    std::shared_ptr<TWorldSnapshot> prevSnapshot_;
    std::shared_ptr<TWorldSnapshot> nextSnapshot_;
    std::weak_ptr<TEntity> cachedEntity_;
    std::weak_ptr<TWorldSnapshot> cachedSnapshot_;
    std::shared_ptr<TEntitySnapshotState> cachedState_;
    bool cacheValid_ = false;
};

// Packet 7 as both ends write it: to, from, the line and its kind.
std::shared_ptr<TPacket> ChatPacket(const std::string& text, int32_t to, int32_t from, int32_t action);

// The session of the machine acting now; the process's own unless a test switched.
TNetwork& CurrentNetwork();
// Makes session current (an empty pointer: the process's own), parking the previous one's
// ServerFlag and GameRunning and loading this one's.
void SetCurrentNetwork(std::shared_ptr<TNetwork> session);

// The configuration the network layer reads: the engine's, or a default one in a process
// without an engine (tools, tests).
TGameINIFile& NetworkConfig();
