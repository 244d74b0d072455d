/*
 * Runs a network session, as host or as client, one pass per Update. A host accepts and updates
 * players, follows map changes and sends snapshots; a client reads packets, holding back snapshots
 * until the game state has come. Both then apply the queued world events. One session is current
 * at a time, and the globals ServerFlag and GameRunning belong to it, while the others keep parked
 * copies. Close ends a session and clears its state, so code that may lead to it has to check
 * Socket again.
 */
#include "net/network.h"

#include "engine/core/game_engine.h"
#include "engine/core/session_flags.h"
#include "engine/log.h"
#include "engine/states/main_menu_state.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/peer_log_limit.h"
#include "net/pending_socket.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"
#include "platform/phase_clock.h"
#include "platform/stream.h"
#include "world/entity.h"

#include <algorithm>

namespace {

// Never destroyed: the at-exit hooks close the session after static objects are gone.
std::shared_ptr<TNetwork>& ProcessSession()
{
    static auto* session = new std::shared_ptr<TNetwork>(std::make_shared<TNetwork>());
    return *session;
}

// Starts out as the process session, which SetCurrentNetwork also falls back to when given null.
std::shared_ptr<TNetwork>& CurrentSession()
{
    static auto* session = new std::shared_ptr<TNetwork>(ProcessSession());
    return *session;
}

}  // namespace

TNetwork& CurrentNetwork() { return *CurrentSession(); }

void SetCurrentNetwork(std::shared_ptr<TNetwork> session)
{
    if (!session) session = ProcessSession();
    auto& current = CurrentSession();
    if (current == session) return;
    // The globals are saved into the old session before the new one's values overwrite them, and
    // current changes last. If A is hosting (1) and B is parked with 0, switching to B leaves 1
    // parked in A and ServerFlag at 0.
    current->parkedServerFlag_ = ServerFlag;
    current->parkedGameRunning_ = GameRunning;
    ServerFlag = session->parkedServerFlag_;
    GameRunning = session->parkedGameRunning_;
    current = std::move(session);
}

// Without an engine, callers share one default configuration, so a change made to it stays for
// later callers.
TGameINIFile& NetworkConfig()
{
    if (GameEngine) return *GameEngine->_configFile;
    static TGameINIFile defaults;
    return defaults;
}

TNetwork::TNetwork()
{
    const int64_t now = MilliSecs();
    MapStartTime = now;
    SessionStartTime = now;
    NextListenPacketTime = now;
}

// The parked copy of the current session may be stale, so the global is read for it.
int TNetwork::IsServer() const { return this == &CurrentNetwork() ? ServerFlag : parkedServerFlag_; }

void TNetwork::SetIsServer(int value)
{
    if (this == &CurrentNetwork()) ServerFlag = value;
    else parkedServerFlag_ = value;
}

int TNetwork::IsGameRunning() const { return this == &CurrentNetwork() ? GameRunning : parkedGameRunning_; }

void TNetwork::SetGameRunning(int value)
{
    if (this == &CurrentNetwork()) GameRunning = value;
    else parkedGameRunning_ = value;
}

void TNetwork::Update()
{
    // Votes and times go on without a socket; the rest of the pass needs one.
    UpdateVoteing();
    CalcTimes();
    if (!Socket) return;
    if (IsServer() == 1) UpdateHost();
    else UpdateClient();
}

void TNetwork::UpdateHost()
{
    FlushPeerLogSummaries();
    Stream->Update(0);
    AcceptNewConnections();
    UpdatePendingSockets();
    UpdateClients();
    // Comes before the snapshot, so a snapshot taken in this pass follows the map change.
    if (CurrentMap != LoadedMap) ChangeMap(CurrentMap, "", "", "", "", nullptr);
    if (MilliSecs() >= NextSnapshotTime) TakeAndSendSnapshot();
    ApplyWorldEvents();
}

void TNetwork::AcceptNewConnections()
{
    while (auto socket = ENet_SocketAccept(Socket)) PendingSockets.push_back(TPendingSocket::Create(socket));
}

// At most one join ends per pass.
void TNetwork::UpdatePendingSockets()
{
    for (auto it = PendingSockets.begin(); it != PendingSockets.end(); ++it) {
        // The copied pointer keeps the entry alive after erase, which also invalidates the
        // iterator; hence the return. A socket that is still connected is left open.
        const auto pending = *it;
        if (pending->Update() == 0) continue;
        PendingSockets.erase(it);
        if (!ENet_SocketConnected(pending->Socket)) pending->Socket->Close();
        return;
    }
}

void TNetwork::UpdateClients()
{
    // Goes through a copy of the list, which also keeps a leaving client alive while its name and
    // id are still used below.
    for (const auto& client : ClientList.ToVector()) {
        if (client->Update() != 0) continue;
        Log("Client " + client->Describe() + " disconnected.");
        client->Close();
        Announce(client->_username + " left the game.");
        auto notice = TPacket::Create(PACKET_CLIENT_DISCONNECTED);
        notice->Stream->WriteInt(client->_id);
        notice->Broadcast(-1, nullptr, 1, PacketChannel(PACKET_CLIENT_DISCONNECTED));
        if (ClientList.IsEmpty()) {
            FinishGame();
            // The next game loads its map afresh when its first player joins, as on a fresh
            // server: that player is no late joiner of this game, who may never spawn.
            CurrentMap.clear();
            LoadedMap.clear();
        }
    }
}

void TNetwork::UpdateClient()
{
    if (!ENet_SocketConnected(Socket)) {
        Log("Server disconnected.");
        LeaveWithError(1, "");
        return;
    }
    Stream->Update(0);
    while (auto packet = Stream->PopPacket()) {
        if (packet->ID == PACKET_WORLD_STATE && SyncStateReceived == 0) {
            HoldSnapshotBeforeSync(packet);
            continue;
        }
        ProcessPacket(*packet);
        // Handling a packet can close the session, which sets Socket and Stream to null; the loop
        // must not touch Stream again then.
        if (!Socket || !ENet_SocketConnected(Socket)) return;
        // Held snapshots are replayed oldest first, before any later packet is read.
        while (SyncStateReceived == 1 && !SnapshotsBeforeSync.empty()) {
            const auto held = SnapshotsBeforeSync.front();
            SnapshotsBeforeSync.pop_front();
            ProcessPacket(*held);
            if (!Socket || !ENet_SocketConnected(Socket)) return;
        }
    }
    ApplyWorldEvents();
    if (MilliSecs() > NextPingTime) SendPing();
}

// A host that never sends its game state cannot make the client keep more snapshots than it
// keeps in the game.
void TNetwork::HoldSnapshotBeforeSync(const std::shared_ptr<TPacket>& packet)
{
    // The minimum of 1 also keeps a negative setting from turning into a huge unsigned limit. With
    // a limit of 3 and snapshots 1, 2, 3 held, the arrival of 4 drops 1.
    const auto most = static_cast<std::size_t>(std::max(1, NetworkConfig().Game_MaxSnaps));
    if (SnapshotsBeforeSync.size() >= most) SnapshotsBeforeSync.pop_front();
    SnapshotsBeforeSync.push_back(packet);
}

// The session is closed last, after the menu is active and shows the error. On return Socket and
// Stream are null, so the caller must stop its pass.
void TNetwork::LeaveWithError(int type, const std::string& text, const std::string& downloadLocation,
                              const std::string& version, const std::string& description)
{
    auto menu = std::make_shared<TMainMenuState>();
    menu->CorruptDownloadLocation = downloadLocation;
    menu->CorruptDownloadVersion = version;
    menu->CorruptDownloadName = description;
    menu->Activate();
    menu->ShowError(type, text);
    Close();
}

// One snapshot a pass at most: a late schedule starts again from now instead of catching up.
void TNetwork::TakeAndSendSnapshot()
{
    const TPhaseScope phase(TPhase::Snapshots);
    const auto snapshot = TWorldSnapshot::Create();
    const int32_t tickRate = NetworkConfig().Game_TickRate;
    NextSnapshotTime += tickRate;
    // With a tick of 50 and a snapshot due at 1000: taken at 1010, the next is due at 1050; taken
    // at 1200, 1050 has passed already, so it is due at 1250.
    if (NextSnapshotTime < MilliSecs()) NextSnapshotTime = MilliSecs() + tickRate;
    ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) { snapshot->Send(*client); });
    AddSnapshot(snapshot);
}

// Clients and pending joins are closed before the session's own socket. Without a socket that step
// is skipped, but the state is cleared all the same.
void TNetwork::Close()
{
    for (const auto& client : ClientList.ToVector()) client->Close();
    ClientList.Clear();
    for (const auto& pending : PendingSockets) pending->Socket->Close();
    PendingSockets.clear();
    if (Socket) ENet_CloseSocket(Socket);
    Socket = nullptr;
    Stream = nullptr;
    ForgetSession();
}

// Nothing of a session outlives it: a player who joins again, even the same host, starts with
// no vote running, no participant of its own, no snapshot, event or clock of the host it left,
// and no ping still waiting for an answer that will never come.
void TNetwork::ForgetSession()
{
    LocalClient = nullptr;
    LocalPlayer = nullptr;
    ForgetSnapshotsAndEvents();
    SnapshotsBeforeSync.clear();
    SyncStateReceived = 0;
    ServerClockOffset = 0;
    JoinedMapStartOnHost.reset();
    JoinedMapLoaded = false;
    Ping = 0;
    PingSendTimes.clear();
    PingSamples.clear();
    // Zero makes the first client pass of the next session send a ping without delay.
    NextPingTime = 0;
    VoteInProgress = 0;
    VoteType = 0;
    VoteArgument.clear();
    VoteCaller = nullptr;
    VoteStartTime = 0;
    VoteCast = 0;
    VoteYesCount = 0;
    VoteNoCount = 0;
    VoteVoters.clear();
}

void TNetwork::ApplyWorldEvents()
{
    // Works on a copy, since handling an event may change the queue; events added meanwhile wait
    // for the next pass.
    const auto queue = WorldEvents;
    for (const auto& event : queue) {
        // An event without an entity stays queued and is looked at again in the next pass.
        if (!event->Entity) continue;
        auto* target = AsNetworkEntity(event->Entity.get());
        try {
            if (IsServer() == 1) target->RecieveWorldEvent(event);
            else target->RecieveWorldEventInternal(event);
        } catch (const TStreamReadException&) {
            Log("World event " + std::to_string(event->ID) + " for entity " + std::to_string(event->Entity->UniqueID) +
                    " was dropped, its payload is too short.",
                2);
        }
        // Reached after a short payload too, so a broken event is logged once and not tried again.
        std::erase(WorldEvents, event);
    }
}
