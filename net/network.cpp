#include "net/network.h"

#include "engine/core/game_engine.h"
#include "engine/core/session_flags.h"
#include "engine/log.h"
#include "net/aux_socket_stream.h"
#include "net/enet_socket.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "world/entity.h"

#include <algorithm>

namespace {

std::shared_ptr<TNetwork>& ProcessSession()
{
    static std::shared_ptr<TNetwork> session = std::make_shared<TNetwork>();
    return session;
}

std::shared_ptr<TNetwork>& CurrentSession()
{
    static std::shared_ptr<TNetwork> session = ProcessSession();
    return session;
}

}  // namespace

TNetwork& CurrentNetwork() { return *CurrentSession(); }

void SetCurrentNetwork(std::shared_ptr<TNetwork> session)
{
    if (!session) session = ProcessSession();
    auto& current = CurrentSession();
    if (current == session) return;
    current->parkedServerFlag_ = ServerFlag;
    current->parkedGameRunning_ = GameRunning;
    ServerFlag = session->parkedServerFlag_;
    GameRunning = session->parkedGameRunning_;
    current = std::move(session);
}

TGameINIFile& NetworkConfig()
{
    if (GameEngine) return *GameEngine->_configFile;
    static TGameINIFile defaults;
    return defaults;
}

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
    CalcTimes();
    if (!Socket) return;
    if (IsServer() == 1) {
        Stream->Update(0);
        ClientList.ForEach([](const std::shared_ptr<TNetworkClient>& client) {
            if (client->Update() == 0) client->Close();
        });
        if (MilliSecs() >= NextSnapshotTime) TakeAndSendSnapshot();
        ApplyWorldEvents();
        return;
    }
    if (!ENet_SocketConnected(Socket)) {
        Log("Server disconnected.");
        Close();
        return;
    }
    Stream->Update(0);
    while (auto packet = Stream->PopPacket()) {
        ProcessPacket(*packet);
        if (!Socket || !ENet_SocketConnected(Socket)) return;
    }
    ApplyWorldEvents();
}

// One snapshot a pass at most: a late schedule starts again from now instead of catching up.
void TNetwork::TakeAndSendSnapshot()
{
    const auto snapshot = TWorldSnapshot::Create();
    const int32_t tickRate = NetworkConfig().Game_TickRate;
    NextSnapshotTime += tickRate;
    if (NextSnapshotTime < MilliSecs()) NextSnapshotTime = MilliSecs() + tickRate;
    ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) { snapshot->Send(*client); });
    AddSnapshot(snapshot);
}

void TNetwork::ProcessPacket(TPacket& packet)
{
    if (!ClientAcceptsPacket(packet.ID)) {
        Stream->RefusePacket("the host may not send packet " + std::to_string(packet.ID));
        return;
    }
    Stream->RunPacketHandler(packet, [&] {
        switch (packet.ID) {
        case PACKET_WORLD_STATE: RecieveWorldSnapshotFromHost(packet); break;
        case PACKET_WORLD_EVENT: RecieveWorldEventFromHost(packet); break;
        default: break;
        }
    });
}

void TNetwork::Close()
{
    for (const auto& client : ClientList.ToVector()) client->Close();
    ClientList.Clear();
    if (Socket) ENet_CloseSocket(Socket);
    Socket = nullptr;
    Stream = nullptr;
}

void TNetwork::ApplyWorldEvents()
{
    const auto queue = WorldEvents;
    for (const auto& event : queue) {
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
        std::erase(WorldEvents, event);
    }
}
